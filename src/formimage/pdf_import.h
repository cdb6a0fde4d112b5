// One page of a PDF file as the form image's picture: the page dialog,
// then the converter, then what the user is told.
#pragma once

#include "pdf_page_dialog.h"
#include "pdf_page_render.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class Prompts;
struct Workspace;

inline const QString kMsgPdfNoPageNumber =
    QStringLiteral("表示頁が数字ではないため、PDFファイルを開きませんでした。");

// Asks which page to take. The real one runs PdfPageDialog modally; tests
// answer in its place.
using PdfPageAsker = std::function<PdfPageChoice()>;
PdfPageChoice AskPdfPageModal();

// The converter the form image command runs: pagelift in the program's
// folder (`ws.programDir`).
QString PageliftFor(const Workspace &ws);

// Asks for the page, has it rendered in the work folder and returns it;
// nothing when the user cancelled or no page came back, in which case the
// user has been told why (unless they cancelled) and nothing has changed.
// No file of the converter's is left in the work folder either way.
std::optional<QImage> ImportPdfPage(Workspace &ws, Prompts &prompts, const QString &pdfPath,
                                    const PdfPageAsker &ask = {});
