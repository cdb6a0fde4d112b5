#include "pdf_import.h"

#include "prompts.h"
#include "workspace.h"

std::optional<QImage> ImportPdfPage(Workspace &, Prompts &prompts, const QString &)
{
    prompts.message(kProgramTitle, kMsgPdfNotAvailable, Prompts::Icon::Information);
    return std::nullopt;
}
