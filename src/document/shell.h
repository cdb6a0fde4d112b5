// What the editing routines may ask of the main window. Routines below the
// application layer reach the window only through this interface.
#pragma once

#include <QImage>
#include <QString>

class Shell {
public:
    virtual ~Shell() = default;

    // Empty-document state of the file commands and status readouts.
    virtual void mnuReset() = 0;
    virtual void EnableDataCommands() = 0;
    virtual void EnableFormCommands() = 0;
    // Enables or disables one menu entry ("mnuPic") or Toolbar1 button by key ("Close_F").
    virtual void SetCommandEnabled(const QString &nameOrKey, bool enabled) = 0;
    // Tool state back to the text tool with the default pointers.
    virtual void ShapeFlag0() = 0;
    // Cancels the current tool and repaints the whole canvas.
    virtual void CommandChr() = 0;
    virtual void ClosePalettes() = 0;
    // Status readouts back to their empty state: "始点" and no values.
    virtual void ClearStatusReadouts() = 0;
    // Shows the start point of a text box (its top-left corner, page twips).
    virtual void ShowPoint(int leftTw, int topTw) = 0;

    // The overlay in the model changed wholesale (read, erased, New): the
    // text-box widgets are rebuilt and the canvas repainted.
    virtual void OverlayChanged() = 0;
    // The file-name box beside the toolbar ("File Name" when nothing is open).
    virtual void SetOpenFileName(const QString &name) = 0;
    // Resets the text entry field to the built-in default font.
    virtual void ResetInputFont() = 0;

    // Form image: the picture shown under the items, already turned and
    // stretched to the page (null: blank page), and the page orientation.
    virtual void SetFormPicture(const QImage &page) = 0;
    virtual void LayoutForPage() = 0;
    // Both scroll bars of the canvas back to 0 (a new form image starts at the top).
    virtual void ScrollCanvasToOrigin() {}

    // Save routines behind the questions of New, open and close; false when
    // the user cancelled (or the save failed), so the caller stops.
    virtual bool SaveFormImage() = 0;
    // "表示中のフォームを保存しますか？" under title when the form image is
    // unsaved: true to go on (not modified, No, or saved), false to stop.
    virtual bool ConfirmSaveFormImage(const QString &title) = 0;
    virtual bool SaveOverlay() = 0;
    // Opens a form image file (a PDF goes to the PDF page import).
    virtual void OpenFormImageFile(const QString &path) = 0;
    // A form image file dropped on the canvas: asks about the shown form
    // first; false when the name is not a form image's.
    virtual bool DropFormImageFile(const QString &path) = 0;
    // Removes the form image: blank canvas, tag "OFF".
    virtual void RemoveFormImage() = 0;
};
