// A file written under a temporary name beside its target until it is
// complete, then renamed over it, so the target is either the old file or
// the whole new one. A durable file is also flushed to the disk before the
// rename (QSaveFile); a work file is not: it does not outlive the run, and
// the flush costs a 100 MB page a few hundred milliseconds.
#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <optional>

namespace imaging {

class ReplacingFile {
public:
    enum class Flush { ToDisk, No };
    ReplacingFile(const QString &path, Flush flush) : path_(path)
    {
        if (flush == Flush::ToDisk)
            save_.emplace(path);
        else
            temp_.emplace(path + QStringLiteral(".XXXXXX"));
    }
    bool open() { return save_ ? save_->open(QIODevice::WriteOnly) : temp_->open(); }
    QFileDevice &device() { return save_ ? static_cast<QFileDevice &>(*save_) : *temp_; }
    // Drops what was written; the target stays as it was.
    void cancel()
    {
        if (save_)
            save_->cancelWriting();
        else
            temp_->close();
    }
    bool commit()
    {
        if (save_)
            return save_->commit();
        temp_->close();
        if (temp_->error() != QFileDevice::NoError
            || std::rename(QFile::encodeName(temp_->fileName()).constData(), QFile::encodeName(path_).constData()) != 0)
            return false;
        temp_->setAutoRemove(false);
        return true;
    }

private:
    QString path_;
    std::optional<QSaveFile> save_;
    std::optional<QTemporaryFile> temp_;
};

}  // namespace imaging
