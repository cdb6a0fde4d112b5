// What the last editing operation needs to be reversed. One record per
// window; each recording operation fills the fields it needs (the others
// keep earlier values) and then sets the last-operation code.
#pragma once

#include "document.h"

#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

// What the last operation was. The numbers are shared with Undo, which
// writes the counterpart of the operation it reverses so that a second Undo
// redoes.
enum class UndoOp : int {
    None = 0,                // nothing to undo
    TextAdded = 1,           // a new text box committed
    TextMoved = 2,
    TextEdited = 3,          // text or font of a box changed
    TextErased = 4,          // erased, or emptied by editing
    ItemDrawn = 5,           // drawn or copied
    ItemGrabbed = 6,         // grabbed for a move, or resized
    ItemErased = 7,
    PicturePlaced = 8,       // picture, drawing or seal
    SelectionMoved = 9,      // dropped, aligned or nudged
    TextRotated = 10,
    LastTextErased = 24,     // the only text box emptied
    RotatedTextMoved = 102,
    SelectionCopied = 201,
    // Counterparts written by Undo.
    TextAddedUndone = 11,
    TextEditedUndone = 33,
    TextErasedUndone = 44,
    LastTextErasedUndone = 144,
    ItemDrawnUndone = 55,
    ItemGrabbedUndone = 66,
    ItemErasedUndone = 77,
    SelectionCopiedUndone = 211,
};

// One entry of a text-box selection: which box, how it is shown and where it was.
struct UndoGroupEntry {
    bool shownAsLabel = true;  // false: shown by its rotated picture
    int textIndex = 0;
    int leftTw = 0;
    int topTw = 0;
};

struct UndoRecord {
    UndoOp lastOperation = UndoOp::None;

    // Text box part: the box concerned as it was (place and angle included),
    // and the edited caption and style kept for the redo of an edit.
    int textIndex = 0;
    TextBox text;
    TextBox editedText;

    // The start-point readouts (its owner and the point) when the operation began.
    QString startOwnerCaption;
    QString startPointCaption;

    // Item part: the row as it was, and the other box while a move is undone.
    int itemIndex = 0;
    std::array<std::int32_t, kItemColumns> item{};
    std::array<std::int32_t, 4> otherBox{};  // X1, Y1, X2, Y2

    // Group part: the selection before a group move, and the boxes a group copy made.
    QVector<UndoGroupEntry> group;
    QVector<TextBox> copies;

    // Keeps text box i as it is now.
    void keepText(int i, const TextBox &box)
    {
        textIndex = i;
        text = box;
    }
    void clear() { lastOperation = UndoOp::None; }
};
