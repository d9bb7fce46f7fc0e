#include "platform/SafeWrite.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace velmaro {

namespace {

// Asks the system to put the file's bytes on the disk: a full disk may show only here.
bool syncToDisk(int fd, QString* error)
{
    if (fd < 0) return true;  // nothing of ours to sync
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL || errno == EROFS) return true;  // a file that cannot be synced, not a failed write
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

FileReplacement::FileReplacement(const QString& path, bool directWriteFallback) : file_(path)
{
    file_.setDirectWriteFallback(directWriteFallback);
}

bool FileReplacement::fail()
{
    if (error_.isEmpty()) error_ = file_.errorString();
    failed_ = true;
    if (file_.isOpen()) file_.cancelWriting();
    return false;
}

bool FileReplacement::open()
{
    if (failed_) return false;
    return file_.open(QIODevice::WriteOnly) || fail();
}

bool FileReplacement::write(QByteArrayView bytes)
{
    if (failed_ || !file_.isOpen()) return false;
    if (bytes.isEmpty()) return true;
    return file_.write(bytes.data(), bytes.size()) == bytes.size() || fail();
}

bool FileReplacement::commit()
{
    if (failed_ || !file_.isOpen()) return false;
    // Everything written so far must reach the file before it may take the old one's place.
    if (!file_.flush() || file_.error() != QFileDevice::NoError) return fail();
    if (!syncToDisk(file_.handle(), &error_)) return fail();
    if (!file_.commit()) return fail();
    return true;
}

QString FileReplacement::errorString() const { return error_; }

bool replaceFile(const QString& path, QByteArrayView bytes, QString* error, bool directWriteFallback)
{
    FileReplacement out(path, directWriteFallback);
    if (out.open() && out.write(bytes) && out.commit()) return true;
    if (error) *error = out.errorString();
    return false;
}

bool appendToFile(const QString& path, QByteArrayView bytes, QString* error)
{
    // Unbuffered: every byte goes to the file in the call, so a failure shows at once and
    // nothing is left behind to be written later.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error) *error = f.errorString();
        return false;
    }
    const qint64 before = f.size();
    if (f.write(bytes.data(), bytes.size()) == bytes.size() && f.error() == QFileDevice::NoError) return true;
    if (error) *error = f.errorString();
    // Cut off whatever part of the new bytes did get in; what was there stays.
    f.unsetError();
    (void)f.resize(before);
    return false;
}

}  // namespace velmaro
