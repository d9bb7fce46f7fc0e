#pragma once
// One running copy of the program per user: a lock file in the user's temporary folder.
// A run that crashed leaves a lock whose process is gone; the next start takes it over.

#include <QLockFile>
#include <QString>
#include <memory>

namespace velmaro {

class SingleInstance {
public:
    // The lock file of this user (in the temporary folder, named after the user).
    static QString defaultLockPath();

    explicit SingleInstance(QString lockPath = defaultLockPath());

    // Takes the lock; false when another running copy holds it. Idempotent.
    bool tryLock();
    bool isLocked() const { return locked_; }
    const QString& lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool locked_ = false;
};

}  // namespace velmaro
