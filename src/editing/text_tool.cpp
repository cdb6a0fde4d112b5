/*
 * Turns presses in the text tool and answers from the entry window into changes of the text boxes,
 * and keeps the views, status readouts and commands in step. A left press on the empty page
 * appends a pending box, prepares the entry window and runs it modally; while it runs, the window
 * calls back through the sink methods to restyle, commit or cancel. Editing takes the same route
 * with an existing box. The model changes are left to text_edits, and what to refresh is decided
 * here from their results. The pending box has to stay the last one until it is committed or
 * dropped.
 */
#include "text_tool.h"

#include "empty_document_rule.h"
#include "hit_test.h"
#include "status_line.h"
#include "text_edits.h"
#include "text_items.h"
#include "command_host.h"
#include "tool_host.h"
#include "workspace.h"

TextTool::TextTool(Workspace &ws, ToolHost &host, CommandHost &commands, TextItems &text)
    : ws_(ws), host_(host), commands_(commands), text_(text)
{
    text_.entryWindow().setSink(this);
}

// The entry window belongs to text_ and can outlive this tool, so it must not keep a pointer to
// it.
TextTool::~TextTool() { text_.entryWindow().setSink(nullptr); }

void TextTool::press(const PagePointer &p)
{
    // Presses on a box are the text box pointer's (TextBoxPointer).
    if (TextBoxAt(ws_.doc, ws_.data, ws_.scale, p.xTw, p.yTw) >= 0)
        return;
    if (p.button == Qt::RightButton)
        host_.ClosePalettes();
    else if (p.button == Qt::LeftButton)
        newTextAt(p.xTw, p.yTw);
}

void TextTool::doubleClick(const PagePointer &p)
{
    const int box = TextBoxAt(ws_.doc, ws_.data, ws_.scale, p.xTw, p.yTw);
    if (box >= 0 && p.button == Qt::LeftButton)
        editBox(box);
}

void TextTool::beginNewText(double xTw, double yTw)
{
    host_.ClosePalettes();
    TextEntryWindow &entry = text_.entryWindow();
    const int k = text_edits::BeginNewText(ws_, entry.entryFont(), xTw, yTw);
    const TextBox &pending = ws_.doc.textBoxes.at(k);
    text_.views().showBox(k);
    // The marker is as tall as the font: a twip is a twentieth of a point, so 12 points give 240
    // twips.
    text_.views().showStartMarker(pending.leftTw, pending.topTw,
                                  int(units::roundHalfEven(pending.fontSize * units::kTwipsPerPoint)));
    commands_.EnableDataCommands();
    entry.prepareNewText(xTw, yTw);
}

void TextTool::newTextAt(double xTw, double yTw)
{
    beginNewText(xTw, yTw);
    text_.entryWindow().runPrepared();
}

void TextTool::beginEdit(int index)
{
    if (index < 0 || index >= ws_.doc.textBoxes.size())
        return;
    text_edits::BeginEdit(ws_, index);
    text_.entryWindow().prepareEdit(ws_.doc.textBoxes.at(index));
}

void TextTool::editBox(int index)
{
    // Checked here as well as in beginEdit, which returns silently: without this the window would
    // run with no edit prepared.
    if (index < 0 || index >= ws_.doc.textBoxes.size())
        return;
    beginEdit(index);
    text_.entryWindow().runPrepared();
}

bool TextTool::commitEntry(TextEntryMode mode, const QString &text, const TextStyle &style)
{
    if (mode == TextEntryMode::NewText) {
        commitNewText(text, style);
        return true;
    }
    return commitEdit(text, style);
}

void TextTool::cancelEntry(TextEntryMode mode)
{
    if (mode == TextEntryMode::NewText)
        dropPendingText();
}

void TextTool::entryStyleChosen(TextEntryMode mode, const TextStyle &style)
{
    // Only new text is restyled while it is typed; a box under edit keeps its style until the
    // commit. The empty check keeps k below from becoming -1.
    if (mode != TextEntryMode::NewText || ws_.doc.textBoxes.isEmpty())
        return;
    text_edits::RestylePendingText(ws_, style);
    const int k = int(ws_.doc.textBoxes.size()) - 1;
    const TextBox &pending = ws_.doc.textBoxes.at(k);
    text_.views().showBox(k);
    text_.views().showStartMarker(pending.leftTw, pending.topTw,
                                  int(units::roundHalfEven(style.fontSize * units::kTwipsPerPoint)));
}

void TextTool::dropPendingText()
{
    text_edits::DropPendingText(ws_);
    afterPendingDropped();
}

void TextTool::afterPendingDropped()
{
    text_.views().hideStartMarker();
    // With other boxes left, the start point readouts and the commands stay as they are.
    if (ws_.doc.textBoxes.isEmpty()) {
        StatusLine(host_).clearStartPoint();
        ApplyEmptyDocumentRule(ws_, commands_);
    }
}

void TextTool::commitNewText(const QString &text, const TextStyle &style)
{
    // Empty text drops the pending box in the model.
    if (!text_edits::CommitNewText(ws_, host_, text, style)) {
        // The box has already left the model, so only the views follow; dropPendingText would ask
        // for a second removal.
        afterPendingDropped();
        return;
    }
    // Relies on CommitNewText having left the index of the committed box here.
    const int k = ws_.textUnderEdit;
    const TextBox &box = ws_.doc.textBoxes.at(k);
    text_.views().hideStartMarker();
    host_.ShowPoint(box.leftTw, box.topTw);
    StatusLine(host_).describeText(text);
}

bool TextTool::commitEdit(const QString &text, const TextStyle &style)
{
    const int e = ws_.textUnderEdit;
    if (e < 0 || e >= ws_.doc.textBoxes.size())
        return true;
    StatusLine status(host_);
    // Written before the edit, so that an erase can clear the start point afterwards.
    status.describeText(text);
    switch (text_edits::EditText(ws_, text, style)) {
    case text_edits::EditOutcome::Edited:
        return true;
    case text_edits::EditOutcome::Erased:
        status.clearStartPoint();
        return true;
    case text_edits::EditOutcome::LastErased:
        status.clearStartPoint();
        ApplyEmptyDocumentRule(ws_, commands_);
        // The only outcome of an edit that answers false.
        return false;
    }
    return true;
}
