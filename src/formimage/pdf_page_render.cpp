/*
 * Runs the converter as a child process and communicates through its exit code and files in the
 * work folder. RenderPdfPage clears the folder, starts the process, waits within the time limit,
 * lets readResults match the exit code with the files, and clears the folder again. A result
 * starts as ConverterFailed, so a path that sets nothing else reports that failure.
 */
#include "pdf_page_render.h"

#include "image_file.h"
#include "pagelift_protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Lists the partial names beside the final ones, because a converter stopped while writing can
// leave a partial file behind.
QStringList workFiles(const QDir &folder)
{
    QStringList paths;
    for (const char *name : {pagelift::kPageFile, pagelift::kPageCountFile, pagelift::kPageFilePart,
                             pagelift::kPageCountFilePart})
        paths << folder.filePath(QLatin1String(name));
    return paths;
}

// False when one of them is still there (a folder of that name, a
// read-only work folder): the run could not tell its own files from it.
bool removeWorkFiles(const QDir &folder)
{
    // A failed removal does not end the loop, so the remaining files are still cleared. A file
    // that does not exist counts as gone.
    bool gone = true;
    for (const QString &path : workFiles(folder))
        if (QFileInfo::exists(path) && !QFile::remove(path))
            gone = false;
    return gone;
}

// The first line of the count file: the last page, in digits.
QString lastPageIn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 64 bytes, so a huge file costs nothing. "12\n" is trimmed to "12"; anything
    // but one to ten digits gives an empty string, which readResults treats as a failed
    // conversion.
    const QString first = QString::fromLatin1(f.readLine(64)).trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d{1,10}$"));
    return digits.match(first).hasMatch() ? first : QString();
}

// Covers the exit codes that need no file to back them; readResults handles kWritten and
// kNoSuchPage itself.
PdfPageStatus statusOfExit(int code)
{
    switch (code) {
    case pagelift::kUnreadable: return PdfPageStatus::Unreadable;
    case pagelift::kLocked: return PdfPageStatus::Locked;
    default: return PdfPageStatus::ConverterFailed;
    }
}

// The exit code alone is not enough for success or for a missing page: without a loadable picture
// or a valid last page number the status stays ConverterFailed.
PdfPageResult readResults(const QDir &folder, int exitCode)
{
    PdfPageResult result;
    if (exitCode == pagelift::kWritten) {
        // One reading, after the converter has ended: the file was renamed
        // into place whole, or it is not there at all.
        imaging::DecodedImage page =
            imaging::LoadImageFile(folder.filePath(QLatin1String(pagelift::kPageFile)), imaging::FileKind::Png);
        if (!page.isNull()) {
            result.status = PdfPageStatus::Rendered;
            result.page = std::move(page.image);
        }
    } else if (exitCode == pagelift::kNoSuchPage) {
        result.lastPage = lastPageIn(folder.filePath(QLatin1String(pagelift::kPageCountFile)));
        if (!result.lastPage.isEmpty())
            result.status = PdfPageStatus::NoSuchPage;
    } else {
        result.status = statusOfExit(exitCode);
    }
    return result;
}

}  // namespace

QString PdfPageMessage(const PdfPageResult &result, const QString &converter)
{
    switch (result.status) {
    case PdfPageStatus::Rendered: return {};
    case PdfPageStatus::NoSuchPage: return kMsgPdfLastPage.arg(result.lastPage);
    case PdfPageStatus::Unreadable: return kMsgPdfUnreadable;
    case PdfPageStatus::Locked: return kMsgPdfLocked;
    case PdfPageStatus::ConverterMissing: return kMsgPdfConverterMissing.arg(QDir::toNativeSeparators(converter));
    case PdfPageStatus::ConverterFailed: return kMsgPdfConverterFailed;
    case PdfPageStatus::TimedOut: return kMsgPdfTimedOut;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new status lacks a message.
    return kMsgPdfConverterFailed;
}

QString PageliftBesideProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pagelift"));
}

QString PageliftArgument(const QString &pageText, const QString &pdfPath)
{
    // The path must be absolute because the converter runs with the work folder as its current
    // directory, where a relative path would point elsewhere.
    return QString::number(pageText.size()) + pageText + QFileInfo(pdfPath).absoluteFilePath();
}

PdfPageResult RenderPdfPage(const PdfPageRequest &request)
{
    PdfPageResult result;
    const QDir folder(request.workFolder);
    // A leftover that cannot be removed ends the run before the converter starts, with the default
    // ConverterFailed.
    if (!removeWorkFiles(folder))
        return result;
    if (!QFileInfo(request.converter).isFile()) {
        result.status = PdfPageStatus::ConverterMissing;
        return result;
    }

    QProcess converter;
    converter.setWorkingDirectory(folder.absolutePath());
    converter.setStandardOutputFile(QProcess::nullDevice());
    converter.setStandardErrorFile(QProcess::nullDevice());
    converter.start(request.converter, {PageliftArgument(request.pageText, request.pdfPath)}, QIODevice::ReadOnly);
    if (!converter.waitForStarted()) {
        removeWorkFiles(folder);
        return result;
    }
    // waitForFinished also returns false when the process has already ended, so the state check
    // keeps a very quick run from being taken for a timeout.
    const bool ended = converter.waitForFinished(request.timeoutMs) || converter.state() == QProcess::NotRunning;
    if (!ended) {
        converter.kill();
        // kill() does not wait for the process to end. Waiting here keeps it from writing files
        // after the cleanup below.
        converter.waitForFinished();
        result.status = PdfPageStatus::TimedOut;
    } else if (converter.exitStatus() == QProcess::NormalExit) {
        // A crash skips this, since its exit code means nothing, and leaves ConverterFailed.
        result = readResults(folder, converter.exitCode());
    }
    // Must come after readResults, which loads the picture and page count from these files.
    removeWorkFiles(folder);
    return result;
}
