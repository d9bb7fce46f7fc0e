// The safe-write path on a full disk (a lowered file-size limit): a replacement that cannot
// be written whole leaves the old file byte for byte and answers false; an append leaves
// what was there. With room again, the same writes succeed.
#include <gtest/gtest.h>

#include "platform/SafeWrite.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace velmaro;
using velmaro::test::FileSizeLimit;

namespace {

// Smaller than every replacement below, yet larger than the 700 bytes the append test starts from,
// so that test's first write would fit and its append would not.
constexpr rlim_t kLimit = 1024;

// A missing file and an empty one both give an empty array, so tests that must tell them apart
// also ask QFile::exists.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper. The calling test is marked as failed but goes on.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The 23 letters from 'a' and the 23 from 'A' do not overlap, so old and new content differ at
// every position and a mixture of them cannot pass as either.
QByteArray pattern(qsizetype size, char first)
{
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i) b[i] = static_cast<char>(first + i % 23);
    return b;
}

// The new content in one call, or in 64 KB pieces (as a copy streams a large file).
struct ReplaceCase {
    const char* name;
    qsizetype oldSize;  // 0: no file before
    qsizetype newSize;
    bool inPieces;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class SafeReplace : public ::testing::TestWithParam<ReplaceCase> {
protected:
    bool replace(const QString& path, const QByteArray& bytes)
    {
        if (!GetParam().inPieces) return replaceFile(path, bytes);
        FileReplacement out(path);
        if (!out.open()) return false;
        // The last piece takes what remains: 200 KB goes out as three pieces of 64 KB and one of 8
        // KB. A failed piece returns before commit(), and the old file must then still be in
        // place.
        for (qsizetype at = 0; at < bytes.size(); at += 64 * 1024)
            if (!out.write(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(64 * 1024, bytes.size() - at))))
                return false;
        return out.commit();
    }
};

TEST_P(SafeReplace, AFullDiskKeepsTheOldFileAndRoomAgainWritesItWhole)
{
    const ReplaceCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("target.dat");
    const QByteArray before = pattern(c.oldSize, 'a');
    if (c.oldSize > 0) put(path, before);
    const QByteArray after = pattern(c.newSize, 'A');
    // Content that fitted under the limit would be written without trouble, and the failure case
    // would test nothing.
    ASSERT_GT(after.size(), static_cast<qsizetype>(kLimit));

    bool written = true;
    {
        // The limit lasts for this block only. The second replace() below needs it gone, as its
        // content is over 1024 bytes.
        FileSizeLimit full(kLimit);
        written = replace(path, after);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(QFile::exists(path), c.oldSize > 0);
    EXPECT_EQ(fileBytes(path), before);
    // Hidden files are listed too, so a temporary file whose name starts with a dot would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), c.oldSize > 0 ? QStringList{"target.dat"}
                                                                                     : QStringList{})
        << "no temporary file is left behind";

    EXPECT_TRUE(replace(path, after));
    EXPECT_EQ(fileBytes(path), after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeReplace,
                         ::testing::Values(ReplaceCase{"MapSetSizedOverALargerFile", 3849, 4096, false},
                                           ReplaceCase{"OverASmallerFile", 100, 4096, false},
                                           ReplaceCase{"NewFile", 0, 4096, false},
                                           ReplaceCase{"LargeFileInPieces", 5000, 200 * 1024, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SafeWrite, AFolderThatIsNotThereIsAFailureWithAReason)
{
    QTemporaryDir dir;
    QString why;
    EXPECT_FALSE(replaceFile(dir.filePath("missing/target.dat"), "x", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(appendToFile(dir.filePath("missing/log.txt"), "x"));
    // The listing includes folders, so it also shows that neither call created "missing" on its
    // way to failing.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(SafeWrite, AnEmptyReplacementEmptiesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("archive.dat");
    put(path, "old");
    EXPECT_TRUE(replaceFile(path, {}));
    // Checked on its own because fileBytes() would also answer empty if the file had been removed.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(fileBytes(path), QByteArray());
}

TEST(SafeWrite, AFailedAppendLeavesWhatWasThereByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    const QByteArray before = pattern(700, 'a');
    put(path, before);
    // With 700 bytes in place, 324 of these 600 fit below 1024. A part written that far must be
    // gone again after the failure.
    const QByteArray record = pattern(600, 'A');  // crosses the limit part-way

    bool appended = true;
    {
        FileSizeLimit full(kLimit);
        appended = appendToFile(path, record);
    }
    EXPECT_FALSE(appended);
    EXPECT_EQ(fileBytes(path), before);

    EXPECT_TRUE(appendToFile(path, record));
    EXPECT_EQ(fileBytes(path), before + record);
    EXPECT_TRUE(appendToFile(dir.filePath("new.txt"), record));
    EXPECT_EQ(fileBytes(dir.filePath("new.txt")), record);
}

}  // namespace
