/*
 * Opens the seal manager modally and connects it to the rest of the program. The first run builds
 * the manager through build, which wires its callbacks to the tools, the palettes and the pending
 * picture; later runs reuse the same window. Each run passes in the scanner, the PDF converter and
 * the cursor source afresh, clears the pending picture, selects the seal tool, and blocks in exec
 * until the window closes.
 */
#include "seal_command.h"

#include "pdf_page_render.h"
#include "pending_picture.h"
#include "tool_host.h"
#include "tool_switch.h"
#include "workspace.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

SealCommand::SealCommand(Workspace &ws, ToolSwitch &tools, ToolHost &host, Prompts &prompts, Settings &settings)
    : ws_(ws), tools_(tools), host_(host), prompts_(prompts), settings_(settings)
{
}

SealCommand::~SealCommand() = default;

void SealCommand::build(QWidget *parent)
{
    manager_ = std::make_unique<SealManager>(settings_, prompts_, ws_.scale, parent);
    SealManager &m = *manager_;
    m.setTool = [this](ToolState state) { tools_.select(state, ToolOrigin::Palette); };
    m.onChosen = [this](const QImage &seal) {
        // The picture is put in place before the tool is selected, so the seal tool starts with it
        // already pending.
        ws_.pendingPicture = PendingDrawing(seal, 1.0);
        tools_.select(ToolState::Seal, ToolOrigin::Palette);
    };
    m.showShapePalette = [this](bool shown) {
        if (shown)
            host_.ShowShapePalette(false);
        else
            host_.ClosePalettes();
    };
    m.onHelp = [this] {
        helpUsed_ = true;
        if (openHelp)
            openHelp(manager_.get());
    };
}

void SealCommand::run(QWidget *parent)
{
    if (!manager_)
        build(parent);
    SealManager &m = *manager_;
    m.setScanner(scan);
    // The converter and the private work folder are known once the program has started.
    const QString converter = ws_.programDir.isEmpty() ? PageliftBesideProgram()
                                                       : QDir(ws_.programDir).filePath(QStringLiteral("pagelift"));
    m.setPdfConverter({converter, ws_.tempDir});
    m.cursorFor = cursorFor;
    // The seal tool from the start; nothing is armed until a seal is chosen.
    ws_.pendingPicture = PendingPicture();
    tools_.select(ToolState::Seal, ToolOrigin::Palette);
    m.prepare();
    m.adjustSize();
    if (lastPosition_) {
        m.move(*lastPosition_);
    } else if (QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = m.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m.move(frame.topLeft());
    }
    // Cleared before exec, so closeHelp is called only when help was asked for during this run.
    helpUsed_ = false;
    if (onShown)
        onShown(m);
    m.exec();
    lastPosition_ = m.pos();
    if (helpUsed_ && closeHelp)
        closeHelp();
}
