// One page of a PDF file as the form image's picture.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

class Prompts;
struct Workspace;

// Asks for the page, has it rendered and returns it; nothing when the user
// cancelled or no page came back. PDF import is not built yet: for now this
// tells the user so and returns nothing, leaving the form image as it was.
std::optional<QImage> ImportPdfPage(Workspace &ws, Prompts &prompts, const QString &pdfPath);

inline const QString kMsgPdfNotAvailable = QStringLiteral("PDFファイルの取り込みは、まだ使用できません。");
