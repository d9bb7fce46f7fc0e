// libFuzzer entry of the notes' RTF reader fuzz target; its seeds live in corpus/rtf_read
// and also run under ctest (RtfReadFuzz.SeedCorpusKeepsTheReadingRules).
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "main_window/RtfReadFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The document needs the fonts of a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = velmaro::fuzzRtfRead(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "RTF read: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
