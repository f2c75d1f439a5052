#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Makes a file or folder read-only while it lives. Permissions alone do not stop
// root (the tests may run as root), so the path is also marked immutable where
// the file system and the rights allow it. IsReadOnly() tells whether writing
// really fails; a test skips when it does not.
class TReadOnlyPath {
public:
    explicit TReadOnlyPath(const QString& path) : m_path(path), m_permissions(QFile::permissions(path))
    {
        QFile::setPermissions(path, m_permissions & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        m_immutable = SetImmutable(true);
    }
    ~TReadOnlyPath()
    {
        if (m_immutable)
            SetImmutable(false);
        QFile::setPermissions(m_path, m_permissions);
    }
    TReadOnlyPath(const TReadOnlyPath&) = delete;
    TReadOnlyPath& operator=(const TReadOnlyPath&) = delete;

    // Whether this process is now refused writing there.
    bool IsReadOnly() const { return access(QFile::encodeName(m_path).constData(), W_OK) != 0; }

private:
    bool SetImmutable(bool on) const
    {
        const int fd = open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }

    QString m_path;
    QFile::Permissions m_permissions;
    bool m_immutable = false;
};
