#include "core/SingleInstance.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace velmaro {

QString SingleInstance::defaultLockPath()
{
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    QString user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty()) user = QStringLiteral("user");
#endif
    return QDir::temp().filePath(QStringLiteral("velmaro-%1.lock").arg(user));
}

SingleInstance::SingleInstance(QString lockPath)
    : path_(std::move(lockPath)), lock_(std::make_unique<QLockFile>(path_))
{
    // Only a lock whose process is gone is stale; a live holder keeps it however old.
    lock_->setStaleLockTime(0);
}

bool SingleInstance::tryLock()
{
    if (!locked_) locked_ = lock_->tryLock(0);
    return locked_;
}

}  // namespace velmaro
