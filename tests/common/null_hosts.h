// Windows that do nothing: test and benchmark doubles override only what
// they watch. None of them changes the workspace; that is the tools' job.
#pragma once

#include "command_host.h"
#include "tool_host.h"

#include <QMap>

class NullCommandHost : public CommandHost {
public:
    void ResetCommandStates() override {}
    void EnableDataCommands() override {}
    void EnableFormCommands() override {}
    void SetCommandEnabled(CommandKey, bool) override {}
    void SetCommandChecked(CommandKey, bool) override {}
    void SetCommandVisible(CommandKey, bool) override {}
    void ResetTools() override {}
    void ClosePalettes() override {}
    void ClearStatusReadouts() override {}
    void SetOpenFileName(const QString &) override {}
    void SetFormPicture(const QImage &) override {}
    void LayoutForPage() override {}
    void ScrollCanvasToOrigin() override {}
    void ShowPrinterState() override {}
    // Kept, so that a test can read what the window would show.
    void ShowStatusMessage(const QString &text) override { statusMessage = text; }
    QString statusMessage;
};

class NullToolHost : public ToolHost {
public:
    // The readouts are kept, so that what the routines wrote can be read back.
    QString StatusText(StatusReadout which) const override { return status_.value(which); }
    void SetStatusText(StatusReadout which, const QString &text) override { status_[which] = text; }
    void ShowPoint(int, int) override {}
    void SetCanvasCursor(int) override {}
    void SetCanvasOutline(const QVector<QLineF> &) override {}
    QPointF AutoScrollAt(QPointF p) override { return p; }
    void ShowShapePalette(bool) override {}
    void ClosePalettes() override {}
    void PopupTextBoxMenu(QPoint) override {}
    std::optional<double> AskMagnification(const QRectF &) override { return std::nullopt; }

private:
    QMap<StatusReadout, QString> status_;
};

// Both hosts in one, as the main window is.
class NullHosts : public NullToolHost, public NullCommandHost {
public:
    void ClosePalettes() override {}
};
