#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs at `folder` that fill() leaves without a free block: the
// disk-full case on a real file system. It is mounted in a mount namespace
// of this thread's own, so nothing outside the test sees it; programs the
// test starts afterwards share it.
class FullDisk
{
public:
    explicit FullDisk(QString folder)
        : m_folder(std::move(folder))
    {
    }
    ~FullDisk()
    {
        if (m_mounted)
            umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // Empty once mounted; otherwise why it cannot be here, for QSKIP.
    QString mount()
    {
        if (geteuid() != 0)
            return QStringLiteral("mounting a small disk needs root");
        if (unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("no private mount namespace here");
        if (!QDir().mkpath(m_folder))
            return QStringLiteral("cannot make the mount point");
        if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, "size=64k") != 0)
            return QStringLiteral("tmpfs cannot be mounted here");
        m_mounted = true;
        return QString();
    }

    // Takes every free block left.
    bool fill()
    {
        QFile fill(m_folder + QStringLiteral("/fill"));
        if (!fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(1024, 'f');
        while (fill.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'f');
        while (fill.write(byte) == 1) {
        }
        return true;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};
