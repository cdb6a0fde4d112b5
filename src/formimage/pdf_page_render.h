// One page of a PDF file as a picture, made by the converter program
// pagelift that ships beside the program. This part needs no window: the
// form image command and command-line printing both use it, and each says
// in its own way what went wrong.
#pragma once

#include <QImage>
#include <QString>

enum class PdfPageStatus {
    Rendered,
    NoSuchPage,        // the document ends before the page; `lastPage` says where
    Unreadable,        // missing, damaged or not a PDF
    Locked,            // needs a password
    ConverterMissing,  // pagelift is not where it should be
    ConverterFailed,   // it could not start, crashed, or left nothing usable
    TimedOut,          // it ran past the time limit and was stopped
};

struct PdfPageResult {
    PdfPageStatus status = PdfPageStatus::ConverterFailed;
    QImage page;       // Rendered: the page at 300 dpi, with its resolution
    QString lastPage;  // NoSuchPage: the number of the document's last page, as the converter wrote it

    bool ok() const { return status == PdfPageStatus::Rendered; }
};

struct PdfPageRequest {
    QString converter;   // the pagelift program
    QString workFolder;  // a private folder: the converter's files appear there
    QString pdfPath;
    QString pageText;    // the page as typed, counted from 1 ("3", "012")
    int timeoutMs = 60000;
};

// What the user is told, the same in the window and on the command line.
inline const QString kMsgPdfLastPage = QStringLiteral("このPDFファイルの最終頁は、%1頁です。");
inline const QString kMsgPdfUnreadable =
    QStringLiteral("PDFファイルを読み込めませんでした。壊れているか、PDFではありません。");
inline const QString kMsgPdfLocked = QStringLiteral("このPDFファイルはパスワードで保護されているため、開けません。");
inline const QString kMsgPdfConverterMissing =
    QStringLiteral("PDFの頁を画像にするプログラムが見つかりません。インストールを確かめてください。\n%1");
inline const QString kMsgPdfConverterFailed = QStringLiteral("PDFの頁を画像にできませんでした。");
inline const QString kMsgPdfTimedOut =
    QStringLiteral("PDFの頁を画像にするのに時間がかかりすぎたため、中止しました。");

// The message for anything but a rendered page.
QString PdfPageMessage(const PdfPageResult &result, const QString &converter);

// pagelift in the running program's own folder.
QString PageliftBesideProgram();

// The converter's one argument: the number of characters of the page text,
// the page text and the file's full path, with nothing between
// (page 12 of /x/a.pdf: "212/x/a.pdf").
QString PageliftArgument(const QString &pageText, const QString &pdfPath);

// Runs the converter (never through a shell) and waits for it, then reads
// what it left. Whatever the outcome, its files are gone from the work
// folder afterwards, and files left there by an earlier run are removed
// before it starts, so they can never pass for this run's page.
PdfPageResult RenderPdfPage(const PdfPageRequest &request);
