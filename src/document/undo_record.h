// What the last editing operation needs to be reversed. One record per
// window; each recording operation fills the fields it needs (the others
// keep earlier values) and then sets the last-operation code.
#pragma once

#include "document.h"

#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

// Last-operation codes. The values are shared with Undo, which writes the
// counterpart of the code it reverses so that a second Undo redoes.
namespace undo_code {
inline constexpr int None = 0;                // nothing to undo
inline constexpr int TextAdded = 1;           // a new text box committed
inline constexpr int TextMoved = 2;
inline constexpr int TextEdited = 3;          // text or font of a box changed
inline constexpr int TextErased = 4;          // erased, or emptied by editing
inline constexpr int ItemDrawn = 5;           // drawn or copied
inline constexpr int ItemGrabbed = 6;         // grabbed for a move, or resized
inline constexpr int ItemErased = 7;
inline constexpr int PicturePlaced = 8;       // picture, drawing or seal
inline constexpr int SelectionMoved = 9;      // dropped, aligned or nudged
inline constexpr int TextRotated = 10;
inline constexpr int LastTextErased = 24;     // the only text box emptied
inline constexpr int RotatedTextMoved = 102;
inline constexpr int SelectionCopied = 201;
// Counterparts written by Undo.
inline constexpr int TextAddedUndone = 11;
inline constexpr int TextEditedUndone = 33;
inline constexpr int TextErasedUndone = 44;
inline constexpr int LastTextErasedUndone = 144;
inline constexpr int ItemDrawnUndone = 55;
inline constexpr int ItemGrabbedUndone = 66;
inline constexpr int ItemErasedUndone = 77;
inline constexpr int SelectionCopiedUndone = 211;
}  // namespace undo_code

// One entry of a text-box selection: which box, how it is shown and where it was.
struct UndoGroupEntry {
    bool shownAsLabel = true;  // false: shown by its rotated picture
    int textIndex = 0;
    int leftTw = 0;
    int topTw = 0;
};

struct UndoRecord {
    int lastOperation = undo_code::None;

    // Text box part: the box concerned as it was (place and angle included),
    // and the edited caption and style kept for the redo of an edit.
    int textIndex = 0;
    TextBox text;
    TextBox editedText;

    // Status captions ("Label2", "lblEnd") when the operation began.
    QString label2Caption;
    QString lblEndCaption;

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
    void clear() { lastOperation = undo_code::None; }
};
