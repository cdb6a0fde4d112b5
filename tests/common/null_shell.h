// A main window that does nothing: test and benchmark doubles override
// only what they watch.
#pragma once

#include "shell.h"

#include <QMap>

// Answers window calls with empty bodies, so that code which drives a Shell can run in a test
// without a window. State is kept for the status readouts alone: text written to one is stored
// under its key and can be read back. Calls that must return something give a neutral result, the
// same point or no value.
class NullShell : public Shell {
public:
    void mnuReset() override {}
    void EnableDataCommands() override {}
    void EnableFormCommands() override {}
    void SetCommandEnabled(CommandKey, bool) override {}
    void SetCommandChecked(CommandKey, bool) override {}
    void SetCommandVisible(CommandKey, bool) override {}
    void ShapeFlag0() override {}
    void CommandChr() override {}
    void ClosePalettes() override {}
    // The readouts are kept, so that what the routines wrote can be read back.
    QString StatusText(StatusReadout which) const override { return status_.value(which); }
    // A second write to a readout replaces the first, and a readout never written reads back as a
    // null QString.
    void SetStatusText(StatusReadout which, const QString &text) override { status_[which] = text; }
    // Leaves status_ as it is, so text written earlier can still be read after this call.
    void ClearStatusReadouts() override {}
    void ShowPoint(int, int) override {}
    void PopupTextBoxMenu(QPoint) override {}
    void OverlayChanged() override {}
    void TextBoxChanged(int) override {}
    void SetTextBaked(bool) override {}
    void RecomposeCanvas() override {}
    void RecomposeCanvasRect(const QRectF &) override {}
    void SetCanvasCursor(int) override {}
    void SetOpenFileName(const QString &) override {}
    void SetFormPicture(const QImage &) override {}
    void LayoutForPage() override {}
    void ScrollCanvasToOrigin() override {}
    void ShowPrinterState() override {}
    void SetCanvasOutline(const QVector<QLineF> &) override {}
    QPointF AutoScrollAt(QPointF p) override { return p; }
    void ShowShapePalette(bool) override {}
    std::optional<double> AskMagnification(const QRectF &) override { return std::nullopt; }

private:
    QMap<StatusReadout, QString> status_;
};
