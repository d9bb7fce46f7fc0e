#pragma once
// The one way the program puts bytes into a file. Every file it writes or replaces (map
// sets, exports, the settings and language files, the notes, the user archive, the
// drop-folder copies, the data log) goes through here, so that a full disk, a size limit
// or a vanished folder never costs what was there, and is always told to the caller.
//
// A replacement is written into a temporary file beside the target; the bytes are flushed
// and synced, every error is checked, and only then is the temporary file renamed over the
// old one. Any failure cancels it: the old file stays byte for byte and the answer is
// false (the one exception, the direct-write fallback that export asks for, is below). QSaveFile::commit() alone is not enough: on Qt 6.4 it answers true when its own
// final flush fails (a full disk), after the short temporary file has replaced the target.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace velmaro {

// A replacement written in pieces (for content too large to hold at once).
//
//   FileReplacement out(path);
//   bool ok = out.open() && out.write(a) && out.write(b) && out.commit();
//
// A failure, or destruction without a successful commit, leaves the target as it was,
// except in the direct-write fallback below: there the target itself was being written,
// and the failure removes it (it is still reported).
class FileReplacement {
public:
    // directWriteFallback: where no temporary file can be made beside the target (a folder
    // that lets the file be written but no file be created), the target is written in
    // place. A failure after it opened cannot keep the old file: the target is removed,
    // and the failure is reported as any other.
    explicit FileReplacement(const QString& path, bool directWriteFallback = false);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool open();
    // Adds the bytes; false when they could not all be taken. After a failure every later
    // call does nothing and answers false.
    bool write(QByteArrayView bytes);
    // Flushes and syncs the bytes, checks every error, and only then puts the new file in
    // the target's place, checking that too. On any failure the write is cancelled.
    // True only when the new content stands whole under the target's name.
    bool commit();

    // What went wrong, for the log.
    QString errorString() const;

private:
    bool fail();

    QSaveFile file_;
    bool failed_ = false;
    QString error_;
};

// Creates or replaces the file with exactly these bytes, as FileReplacement does. On
// failure, *error (when given) says why.
bool replaceFile(const QString& path, QByteArrayView bytes, QString* error = nullptr,
                 bool directWriteFallback = false);

// Adds the bytes at the end of the file, creating it when missing. A failure cuts the file
// back to the length it had, so that what was there stays byte for byte and no partial
// record is left at its end.
bool appendToFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

}  // namespace velmaro
