// What the editing routines may ask of the main window. Routines below the
// application layer reach the window only through this interface.
#pragma once

class Shell {
public:
    virtual ~Shell() = default;

    // Empty-document state of the file commands and status readouts.
    virtual void mnuReset() = 0;
    virtual void EnableDataCommands() = 0;
    virtual void EnableFormCommands() = 0;
    // Tool state back to the text tool with the default pointers.
    virtual void ShapeFlag0() = 0;
    // Cancels the current tool and repaints the whole canvas.
    virtual void CommandChr() = 0;
    virtual void ClosePalettes() = 0;
    // Shows the start point of a text box (its top-left corner, page twips).
    virtual void ShowPoint(int leftTw, int topTw) = 0;
};
