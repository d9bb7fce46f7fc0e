// Replays the seed corpus of the receive-side fuzz target as an ordinary test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ecu_link/FrameReceiveFuzz.h"

TEST(FrameReceiveFuzz, SeedCorpusKeepsTheReceiveRule)
{
    const QDir dir(QStringLiteral(VELMARO_SOURCE_DIR "/tests/fuzz/corpus/frame_receive"));
    const auto files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no seeds in " << dir.path().toStdString();
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray input = f.readAll();
        EXPECT_EQ(velmaro::fuzzFrameReceive(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                            static_cast<std::size_t>(input.size())),
                  "")
            << name.toStdString();
    }
}
