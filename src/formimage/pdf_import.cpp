/*
 * Turns a PDF path into a picture through a chain of early exits: file check, page choice,
 * conversion, message. The dialog's choice is copied into a request for RenderPdfPage, whose
 * result becomes either the returned image or one warning.
 */
#include "pdf_import.h"

#include "form_image.h"
#include "prompts.h"
#include "wait_pointer.h"
#include "workspace.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

PdfPageChoice AskPdfPageModal()
{
    PdfPageDialog dialog(QApplication::activeWindow());
    dialog.exec();
    return dialog.choice();
}

QString PageliftFor(const Workspace &ws)
{
    // An empty programDir falls back to the running executable's own folder.
    return ws.programDir.isEmpty() ? PageliftBesideProgram() : QDir(ws.programDir).filePath(QStringLiteral("pagelift"));
}

std::optional<QImage> ImportPdfPage(Workspace &ws, Prompts &prompts, const QString &pdfPath, const PdfPageAsker &ask)
{
    // Asking for a page of a file that is not there would only waste the user's time.
    if (!QFileInfo(pdfPath).isFile()) {
        prompts.message(kTitleOpenForm, kMsgFormNotRead.arg(QFileInfo(pdfPath).fileName(), kMsgReasonMissing),
                        Prompts::Icon::Warning);
        return std::nullopt;
    }
    const PdfPageChoice choice = ask ? ask() : AskPdfPageModal();
    if (choice.cancelled)
        return std::nullopt;
    // This test must follow the one for cancelled: a cancelled choice also has empty text and
    // would otherwise bring up this warning.
    if (choice.pageText.isEmpty()) {
        prompts.message(kTitleOpenForm, kMsgPdfNoPageNumber, Prompts::Icon::Warning);
        return std::nullopt;
    }

    PdfPageRequest request;
    request.converter = PageliftFor(ws);
    request.workFolder = ws.tempDir;
    request.pdfPath = pdfPath;
    request.pageText = choice.pageText;
    PdfPageResult result;
    {
        // The inner scope destroys the wait object before any message below opens.
        WaitPointer wait;
        result = RenderPdfPage(request);
    }
    if (result.ok())
        return std::move(result.page);
    // The last page is news, not a failure.
    const QString &title = result.status == PdfPageStatus::NoSuchPage ? kProgramTitle : kTitleOpenForm;
    prompts.message(title, PdfPageMessage(result, request.converter), Prompts::Icon::Warning);
    return std::nullopt;
}
