#include "main_window/DropFolderUpdate.h"

#include "core/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/SafeWrite.h"
#include "platform/VbTimer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmaro {

const DropFolderUpdate::Route DropFolderUpdate::Manuals{QStringLiteral("c:\\Quor_Temp_Manuals"),
                                                        QStringLiteral("\\Manuals\\"), false};
const DropFolderUpdate::Route DropFolderUpdate::MappeCng{QStringLiteral("c:\\Quor_Temp_Cng"),
                                                         QStringLiteral("\\CNGMaps\\StandardMaps\\"), true};
const DropFolderUpdate::Route DropFolderUpdate::MappeGpl{QStringLiteral("c:\\Quor_Temp_Gpl"),
                                                         QStringLiteral("\\GPLMaps\\StandardMaps\\"), true};

namespace {

// The error numbers and descriptions the boxes have always shown.
struct FileError {
    int number = 0;
    QString description;
    explicit operator bool() const { return number != 0; }
};

const FileError kFileNotFound{53, QStringLiteral("File not found")};
const FileError kAccessError{75, QStringLiteral("Path/File access error")};
const FileError kPathNotFound{76, QStringLiteral("Path not found")};

// Makes the file an ordinary writable one.
FileError clearAttributes(const QString& path)
{
    QFile file(path);
    if (!file.exists()) return kFileNotFound;
    const auto normal = file.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                        QFileDevice::ReadUser | QFileDevice::WriteUser;
    return file.setPermissions(normal) ? FileError{} : kAccessError;
}

// Copies source over target. The old target stays whole until the new one is complete.
FileError copyReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.exists() ? kAccessError : kFileNotFound;
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) return kPathNotFound;
    if (QFileInfo(target).isDir()) return kAccessError;
    FileReplacement out(target);
    if (!out.open()) return kAccessError;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) return kAccessError;  // the new file is discarded, the target untouched
        if (n == 0) break;
        if (!out.write(QByteArrayView(buffer, n))) return kAccessError;
    }
    return out.commit() ? FileError{} : kAccessError;
}

}  // namespace

DropFolderUpdate::DropFolderUpdate(const Route& route, const Paths& paths, Dialogs& dialogs, VbTimer& timer,
                                   DropProgress* progress, std::function<QString()> progressText)
    : route_(route), paths_(paths), dialogs_(dialogs), timer_(timer),
      progress_(route.withProgress ? progress : nullptr), progressText_(std::move(progressText))
{
}

QString DropFolderUpdate::dropFolderPath() const { return paths_.resolve(route_.dropFolder); }

QString DropFolderUpdate::targetFolderPath() const { return paths_.resolve(route_.target); }

void DropFolderUpdate::Tick()
{
    const QString folder = dropFolderPath();
    // Only a real folder counts: a file bearing the folder's name, or a link that would
    // lead the moves into another folder, is no drop folder.
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink()) {
        if (timer_.Interval() != kWaitingMs) timer_.setInterval(kWaitingMs);
        reported_.clear();
        return;
    }

    // Ordinary files only: no subfolders, no hidden files, no links to files elsewhere.
    const QStringList files =
        QDir(folder).entryList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);

    int max = 0, value = 0;
    const bool showProgress = progress_ && !files.isEmpty();
    if (showProgress) {
        max = static_cast<int>(files.size());
        value = 1;
        progress_->open(progressText_ ? progressText_() : QString(), max, value);
    }

    const QString target = targetFolderPath();
    for (const QString& name : files) {
        const QString source = folder + QLatin1Char('/') + name;
        const FileError attributes = clearAttributes(source);
        const FileError copy = copyReplacing(source, target + name);
        if (copy) {
            // The file stays for the next round; its failure is shown once.
            reportOnce(source, copy.number, copy.description);
        } else {
            if (attributes) reportOnce(source, attributes.number, attributes.description);
            QFile::remove(source);
            reported_.remove(source);
        }
        if (showProgress && max > value) progress_->setValue(++value);
    }

    if (showProgress) progress_->close();

    if (!QDir().rmdir(folder)) {
        if (timer_.Interval() != kRetryMs) timer_.setInterval(kRetryMs);
    } else {
        reported_.clear();
    }
}

void DropFolderUpdate::reportOnce(const QString& source, int number, const QString& description)
{
    if (reported_.contains(source)) return;
    reported_.insert(source);
    dialogs_.MsgBox(description, vbCritical | vbOKOnly, QStringLiteral("Error ") + QString::number(number));
}

}  // namespace velmaro
