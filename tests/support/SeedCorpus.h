#pragma once
// Replays the seed corpus of a fuzz target (tests/fuzz/corpus/<name>) as an ordinary
// test: every seed goes through the target's body, which answers "" when its rules held.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmaro::test {

using FuzzBody = std::string (*)(const std::uint8_t* data, std::size_t size);

inline void replaySeedCorpus(const char* name, FuzzBody body)
{
    const QDir dir(QStringLiteral(VELMARO_SOURCE_DIR "/tests/fuzz/corpus/") + QLatin1String(name));
    const auto files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no seeds in " << dir.path().toStdString();
    for (const QString& file : files) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray input = f.readAll();
        EXPECT_EQ(body(reinterpret_cast<const std::uint8_t*>(input.constData()), static_cast<std::size_t>(input.size())),
                  "")
            << name << "/" << file.toStdString();
    }
}

}  // namespace velmaro::test
