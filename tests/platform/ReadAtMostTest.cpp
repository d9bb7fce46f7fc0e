// Reading up to a limit: what the device holds from where it stands, never more than the
// limit, from a file (which says its size) and from a sequential device (which does not,
// and hands its bytes over in pieces).
#include <gtest/gtest.h>

#include "platform/ReadAtMost.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace velmaro;

namespace {

QByteArray pattern(qsizetype size)
{
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i) b[i] = static_cast<char>('a' + i % 26);
    return b;
}

// A pipe-like device: sequential, no size, at most `piece` bytes a read.
class PieceByPieceDevice final : public QIODevice {
public:
    PieceByPieceDevice(QByteArray bytes, qint64 piece) : bytes_(std::move(bytes)), piece_(piece) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, piece_, static_cast<qint64>(bytes_.size()) - at_});
        if (n <= 0) return -1;  // at its end, as a closed pipe
        std::copy_n(bytes_.constData() + at_, n, data);
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 piece_;
    qint64 at_ = 0;
};

struct ReadCase {
    const char* name;
    qsizetype held;   // bytes the device holds
    qint64 skipped;   // read before, by the caller
    qint64 limit;
    qsizetype taken;  // what readAtMost answers: bytes [skipped, skipped + taken)
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kCases[] = {
    {"Empty", 0, 0, 100, 0},
    {"ShorterThanTheLimit", 1000, 0, 4096, 1000},
    {"AsLongAsTheLimit", 4096, 0, 4096, 4096},
    {"OneByteOverTheLimit", 4097, 0, 4096, 4096},
    {"ManyBlocksUnderTheLimit", 300000, 0, 1024 * 1024 + 1, 300000},
    {"ManyBlocksOverTheLimit", 300000, 0, 200001, 200001},
    {"FromWhereTheCallerStands", 1000, 10, 4096, 990},
    {"ALimitOfNothing", 1000, 0, 0, 0},
};

class ReadAtMost : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadAtMost, TakesWhatTheDeviceHoldsUpToTheLimit)
{
    const ReadCase& c = GetParam();
    const QByteArray held = pattern(c.held);
    const QByteArray expected = held.mid(c.skipped, c.taken);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("f.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(held), c.held);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(c.skipped));
    const QByteArray fromFile = readAtMost(file, c.limit);
    EXPECT_EQ(fromFile.size(), c.taken) << "file";
    EXPECT_EQ(fromFile, expected) << "file";
    EXPECT_EQ(file.error(), QFileDevice::NoError);

    PieceByPieceDevice pipe(held, 777);
    ASSERT_TRUE(pipe.open(QIODevice::ReadOnly));
    ASSERT_EQ(pipe.skip(c.skipped), c.skipped);
    const QByteArray fromPipe = readAtMost(pipe, c.limit);
    EXPECT_EQ(fromPipe.size(), c.taken) << "sequential device";
    EXPECT_EQ(fromPipe, expected) << "sequential device";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadAtMost, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
