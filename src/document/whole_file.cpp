#include "whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The folder the file's name lives in (a link's target's folder, which is
// where the new file is made).
std::string folderOf(const QString &path)
{
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return QFile::encodeName(QFileInfo(target).absolutePath()).toStdString();
}

// After the rename: the file it replaced is let go of (freeing its blocks
// takes as long as writing them, some milliseconds per megabyte) and the
// rename itself is made durable. Neither decides whether the save happened,
// so neither is waited for.
void settleInBackground(int replaced, std::string folder)
{
    std::thread([replaced, folder = std::move(folder)] {
        if (replaced >= 0)
            ::close(replaced);
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }).detach();
}

// Passes the writes on to the file and starts the disk writing the bytes
// every few megabytes, without waiting: the flush before the rename then
// waits only for the last of them, and the disk works while the rest of
// the file is still being made.
class EarlyWriteBack : public QIODevice {
public:
    explicit EarlyWriteBack(QFileDevice &file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    QString fileError() const { return file_.errorString(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 written = file_.write(data, size);
        if (written > 0) {
            pending_ += written;
            if (pending_ >= kStretch) {
                ::sync_file_range(file_.handle(), started_, pending_, SYNC_FILE_RANGE_WRITE);
                started_ += pending_;
                pending_ = 0;
            }
        }
        return written;
    }

private:
    static constexpr qint64 kStretch = 4 << 20;
    QFileDevice &file_;
    qint64 started_ = 0;  // bytes whose writing was started
    qint64 pending_ = 0;  // bytes written since
};

}  // namespace

bool WriteWholeFile(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error)
{
    // The callers write in large pieces of their own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    EarlyWriteBack out(file);
    if (!write(out)) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // Held open across the rename, the old file keeps its blocks until it
    // is closed, off the caller's path.
    const int replaced = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    std::string folder = folderOf(path);
    // commit() syncs the new file's data to the disk before the rename.
    if (!file.commit()) {
        *error = file.errorString();
        if (replaced >= 0)
            ::close(replaced);
        return false;
    }
    settleInBackground(replaced, std::move(folder));
    return true;
}
