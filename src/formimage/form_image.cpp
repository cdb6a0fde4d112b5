/*
 * Brings a form image onto the canvas from a file, a dropped file or a scanned page, and saves,
 * corrects or removes it. Each source is written in full to a work copy in the temporary folder,
 * while a reduced page picture is made for the canvas. Later redraws and saves read the work copy,
 * not the source file. The state shared between the commands is ws_.formImage: its path, whether
 * it is shown, and whether it holds changes that call for a save question. New pictures reach the
 * canvas through showPicture, which also records their orientation.
 */
#include "form_image.h"

#include "bmp_writer.h"
#include "image_file.h"
#include "image_rows.h"
#include "jpeg_quality_dialog.h"
#include "pdf_import.h"
#include "picture_stream.h"
#include "prompts.h"
#include "settings.h"
#include "command_host.h"
#include "tee_sink.h"
#include "wait_pointer.h"
#include "workspace.h"

#include <QApplication>
#include <QFileInfo>

#include <thread>

namespace {

const QString kPicPath = QStringLiteral("PicPath");

// The caption may hold parentheses of its own, since the patterns are added in a last pair:
// "Form(*.JPG)" with "*.jpg;*.jpeg" becomes "Form(*.JPG) (*.jpg *.jpeg)".
QString filter(const QString &caption, const QString &patterns)
{
    // The dialog reads space-separated patterns from the last parentheses.
    return caption + QStringLiteral(" (") + QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' '))
        + QLatin1Char(')');
}


// Gives the folder with one closing slash: "/forms/a.png" becomes "/forms/", and a root folder,
// which already ends in a slash, gets no second one.
QString folderOf(const QString &path)
{
    QString dir = QFileInfo(path).absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

}  // namespace

// Goes by the last suffix in any case, so "a.b.JPG" is a JPEG; the content of the file is not
// looked at.
FormFileKind FormFileKindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return FormFileKind::Png;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpe"))
        return FormFileKind::Jpeg;
    if (suffix == QLatin1String("bmp"))
        return FormFileKind::Bmp;
    if (suffix == QLatin1String("gif"))
        return FormFileKind::Gif;
    if (suffix == QLatin1String("pdf"))
        return FormFileKind::Pdf;
    return FormFileKind::None;
}

QStringList FormOpenFilters()
{
    return {filter(QStringLiteral("Form (*.PNG;*.JPG;*.BMP;*.GIF;*.PDF)"),
                   QStringLiteral("*.png;*.jpg;*.jpeg;*.jpe;*.bmp;*.gif;*.pdf")),
            filter(QStringLiteral("Form(*.PNG)"), QStringLiteral("*.png")),
            filter(QStringLiteral("Form(*.JPG)"), QStringLiteral("*.jpg;*.jpeg;*.jpe")),
            filter(QStringLiteral("Form(*.BMP)"), QStringLiteral("*.bmp")),
            filter(QStringLiteral("Form(*.GIF)"), QStringLiteral("*.gif")),
            filter(QStringLiteral("Form(*.PDF)"), QStringLiteral("*.pdf"))};
}

// Shorter than the open list: GIF and PDF can be read in but save() has no writer for them.
QStringList FormSaveFilters()
{
    return {filter(QStringLiteral("フォームファイル(*.PNG)"), QStringLiteral("*.png")),
            filter(QStringLiteral("フォームファイル(*.JPG)"), QStringLiteral("*.jpg")),
            filter(QStringLiteral("フォームファイル(*.BMP)"), QStringLiteral("*.bmp"))};
}

FormImageCommands::FormImageCommands(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings)
    : ws_(ws), host_(host), prompts_(prompts), settings_(settings)
{
}

// The two parts are joined as they are; no separator is added between them.
QString FormImageCommands::workCopyPath() const { return ws_.tempDir + kWorkCopyName; }

// True lets the caller go on. An unmodified image is passed without a question.
bool FormImageCommands::confirmSaveBefore(const QString &title)
{
    if (!ws_.formImage.modified)
        return true;
    return AskSaveFirst(prompts_, title, kMsgSaveShownForm, [this] { return save(); });
}

void FormImageCommands::openForm()
{
    host_.ClosePalettes();
    if (!confirmSaveBefore(kTitleOpenForm))
        return;

    Prompts::FileRequest request;
    request.title = kTitleOpenFormDialog;
    request.folder = settings_.startup(kPicPath);
    request.filters = FormOpenFilters();
    const QString chosen = prompts_.openFile(request);
    // Stored before the file is checked, so the folder is remembered even when the file turns out
    // to be missing. A cancelled dialog stores an empty folder.
    settings_.setStartup(kPicPath, chosen.isEmpty() ? QString() : folderOf(chosen));
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(chosen).isFile()) {
        prompts_.beep();
        prompts_.message(kProgramTitle, kMsgFileNotFound);
        return;
    }
    openPath(chosen);
}

void FormImageCommands::openPath(const QString &path)
{
    std::optional<QImage> pdfPage;
    // The PDF page is fetched before the work copy writer exists, so a cancelled or failed import
    // ends here with the shown form untouched.
    if (FormFileKindOf(path) == FormFileKind::Pdf) {
        pdfPage = ImportPdfPage(ws_, prompts_, path);
        if (!pdfPage || pdfPage->isNull())
            return;
    }

    // One pass over the picture: its rows go to the work copy and, averaged
    // down as they come, to the page picture; the full picture is never
    // held. The work copy is replaced only when the whole file was read.
    FormPageSink page(pageInput());
    imaging::BmpWriter workCopy(workCopyPath(), imaging::BmpWriter::Mode::WorkFile);
    bool read = false;
    {
        // The inner scope ends the wait pointer before any of the messages below can appear.
        WaitPointer wait;
        imaging::TeeSink both(page, workCopy);
        read = pdfPage ? imaging::StreamImage(*pdfPage, both) : imaging::StreamPicture(path, both);
    }
    // Asked first, because a failed write also stops the pass: otherwise the picture file would be
    // blamed for a work copy that could not be written.
    if (!read && workCopy.writeFailed()) {
        prompts_.message(kTitleOpenForm, kMsgWorkCopyFailed.arg(workCopyPath()), Prompts::Icon::Warning);
        return;
    }
    // A file that cannot be read leaves the shown form image and its work
    // copy as they were, and says why.
    if (!read) {
        const QString reason = QFileInfo(path).isFile() ? kMsgReasonUndecodable : kMsgReasonMissing;
        prompts_.message(kTitleOpenForm, kMsgFormNotRead.arg(QFileInfo(path).fileName(), reason),
                         Prompts::Icon::Warning);
        return;
    }
    ws_.formImage.path = workCopyPath();
    ws_.formImage.shown = true;
    host_.ScrollCanvasToOrigin();
    showPicture(page.page());
    host_.EnableFormCommands();
    // What is shown now matches the opened file, so there is nothing to ask about before the next
    // one.
    ws_.formImage.modified = false;
}

// Gives false only when the work copy could not be written; the form image state is then left as
// it was.
bool FormImageCommands::takeScannedPage(const QImage &picture)
{
    // The page is whole in memory: the work copy and the page picture are
    // made from it side by side.
    FormPageSink page(pageInput());
    // A grey page's work copy stays grey: a third of the bytes to write.
    imaging::BmpWriter workCopy(workCopyPath(), imaging::BmpWriter::Mode::WorkFile,
                                imaging::BmpWriter::Depth::GreyAs8Bit);
    bool written = false, shown = false;
    {
        WaitPointer wait;
        // The writer thread sets only written and this thread only shown, and both just read the
        // picture. written may be looked at only after the join.
        std::thread writer([&] { written = imaging::StreamImage(picture, workCopy); });
        shown = imaging::StreamImage(picture, page);
        writer.join();
    }
    if (!written) {
        prompts_.message(kProgramTitle, kMsgWorkCopyFailed.arg(workCopyPath()), Prompts::Icon::Warning);
        return false;
    }
    ws_.formImage.path = workCopyPath();
    ws_.formImage.shown = true;
    // If the page picture failed, display() makes it from the work copy just written. It needs
    // path and shown, which is why they are set first.
    if (shown)
        showPicture(page.page());
    else
        display();
    // A scan has no file of its own beside the work copy, so opening or erasing has to ask about
    // saving it.
    ws_.formImage.modified = true;
    host_.EnableFormCommands();
    return true;
}

// The corrected picture must already be in the work copy when this is called; here it is only read
// again and marked as unsaved.
void FormImageCommands::takeCorrectedWorkCopy()
{
    ws_.formImage.path = workCopyPath();
    display();
    ws_.formImage.modified = true;
}

void FormImageCommands::display()
{
    if (!ws_.formImage.shown)
        return;
    WaitPointer wait;
    // The work copy is read a band at a time, never whole.
    FormPageSink page(pageInput());
    // If the work copy cannot be read, the picture on the canvas stays as it is.
    if (imaging::StreamPicture(ws_.formImage.path, page))
        showPicture(page.page());
}

// Gathered afresh for each page picture, so it follows the paper, orientation and scale of the
// moment.
FormPageInput FormImageCommands::pageInput() const
{
    FormPageInput in;
    in.orientation = ws_.printer.settings.dmOrientation;
    in.paperSize = ws_.printer.settings.dmPaperSize;
    in.paperHeightTw = ws_.printer.metrics.PaperHeight;
    in.scale = ws_.scale;
    return in;
}

void FormImageCommands::showPicture(const FormPage &page)
{
    // Set before the page is laid out; adjust() later chooses its dialog layout by it.
    ws_.formImage.landscape = page.landscapePicture;
    host_.SetFormPicture(page.picture);
    host_.LayoutForPage();
}

// No value means the dialog was cancelled, which save() treats as a save not made.
std::optional<int> FormImageCommands::askJpegQuality()
{
    JpegQualityDialog dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.quality();
}

bool FormImageCommands::save(bool fromMenu)
{
    if (fromMenu)
        host_.ClosePalettes();
    // Raised at the start and lowered only after a successful write, so every early return,
    // failures included, leaves it set.
    ws_.formImage.saveCancelled = true;

    Prompts::FileRequest request;
    request.title = kTitleSaveFormDialog;
    request.folder = settings_.startup(kPicPath);
    request.filters = FormSaveFilters();
    QString chosen = prompts_.saveFile(request);
    if (chosen.isEmpty())
        return false;
    // The dialog's default extension. The dialog asked about overwriting the
    // name as typed, so a file under the completed name is asked about here.
    if (QFileInfo(chosen).suffix().isEmpty()) {
        chosen += QStringLiteral(".png");
        if (QFileInfo::exists(chosen)
            && prompts_.ask(kTitleSaveFormDialog, kMsgOverwrite.arg(QFileInfo(chosen).fileName()),
                            Prompts::Buttons::YesNo, Prompts::Icon::Warning)
                != Prompts::Answer::Yes)
            return false;
    }
    // Remembered before the format check and the write, so the folder is kept even if the save
    // then fails.
    settings_.setStartup(kPicPath, folderOf(chosen));

    // A save the user asked for never fails without saying so: the dialog
    // has closed, and a silent stop would read as success.
    const FormFileKind kind = FormFileKindOf(chosen);
    // Catches a typed name such as "form.gif", which the filters do not rule out.
    if (kind != FormFileKind::Bmp && kind != FormFileKind::Jpeg && kind != FormFileKind::Png) {
        prompts_.message(kTitleSaveFormDialog, kMsgSaveKind.arg(chosen), Prompts::Icon::Warning);
        return false;
    }
    // The work copy is loaded whole, because the canvas holds only the reduced page picture.
    const imaging::DecodedImage form = imaging::LoadImageFile(ws_.formImage.path);
    if (form.isNull()) {
        prompts_.message(kTitleSaveFormDialog, kMsgSaveFailed.arg(chosen), Prompts::Icon::Warning);
        return false;
    }

    bool written = false;
    if (kind == FormFileKind::Bmp) {
        WaitPointer wait;
        written = imaging::SaveBmp(chosen, form.image);
    } else if (kind == FormFileKind::Jpeg) {
        // JPEG takes 24 bits and more, or 8-bit grey. An 8-bit colour palette is refused, and so
        // is a 1-bit picture even if it is grey.
        if (form.type.bitsPerPixel < 24 && !(form.type.bitsPerPixel == 8 && form.type.grey)) {
            prompts_.beep();
            prompts_.message(kTitleCaution, kMsgNoJpeg, Prompts::Icon::Warning);
            return false;
        }
        const std::optional<int> quality = askJpegQuality();
        if (!quality)
            return false;
        WaitPointer wait;
        written = imaging::SaveJpeg(chosen, form.image, *quality);
    } else if (kind == FormFileKind::Png) {
        WaitPointer wait;
        written = imaging::SavePng(chosen, form.image, Qt::white);
    }
    // modified has not been touched yet, so after a failed write the image still counts as
    // unsaved.
    if (!written) {
        prompts_.message(kTitleSaveFormDialog, kMsgSaveFailed.arg(chosen), Prompts::Icon::Warning);
        return false;
    }
    ws_.formImage.modified = false;
    ws_.formImage.saveCancelled = false;
    return true;
}

void FormImageCommands::erase()
{
    host_.ClosePalettes();
    if (!confirmSaveBefore(kTitleEraseForm))
        return;
    removeFromCanvas();
    // Overlay items still need their commands, so the full reset is made only when none are left.
    // The form commands go off in either case, after the reset.
    if (!ws_.doc.hasOverlayItems())
        host_.ResetCommandStates();
    for (CommandKey key : {cmd::mnuPic, cmd::mnuFkes, cmd::FormAjust, cmd::Close_F})
        host_.SetCommandEnabled(key, false);
    // Needed when the user declined to save: the flag would still be set, and the next open would
    // ask about a form no longer there.
    ws_.formImage.modified = false;
}

// An empty picture clears the canvas. With shown off, display() does nothing, though the path and
// the work copy remain.
void FormImageCommands::removeFromCanvas()
{
    host_.SetFormPicture(QImage());
    ws_.formImage.shown = false;
}

void FormImageCommands::adjust()
{
    host_.ClosePalettes();
    const CorrectionLayout layout = CorrectionDialogLayout(ws_.formImage.landscape);
    // The dialog is an optional callback; without one the user gets a message instead.
    if (correctionDialog_)
        correctionDialog_(layout);
    else
        prompts_.message(kProgramTitle, kMsgCorrectionNotAvailable, Prompts::Icon::Information);
}

// True means the drop was dealt with, even if the user's answer kept the file from being opened;
// false is given only for a suffix that is no form file.
bool FormImageCommands::dropFile(const QString &path)
{
    if (FormFileKindOf(path) == FormFileKind::None)
        return false;
    // Yes saves the shown form, and the dropped file is then not opened.
    if (ws_.formImage.modified
        && !AskSaveFirst(prompts_, kTitleOpenForm, kMsgSaveShownForm, [this] { save(); return false; }))
        return true;
    openPath(path);
    return true;
}
