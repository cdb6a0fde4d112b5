// A stand-in main window for the text routines: the status readouts and the
// menu checks they set through the hosts, a canvas, a private settings file
// and work folder, and the real text items and canvas tools. The canvas is
// brought up to the model the way the main window does it: by taking the
// workspace's damage after each event (refresh()).
#pragma once

#include "canvas_refresh.h"
#include "canvas_tools.h"
#include "null_hosts.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "text_items.h"
#include "units.h"
#include "workspace.h"

#include <QApplication>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class RecordingShell : public NullHosts {
public:
    explicit RecordingShell(Workspace &) {}
    QStringList calls;
    QMap<QString, bool> checked;
    QMap<QString, bool> visible;
    std::function<void()> onPopup;           // the text box menu "pops up"

    void ResetCommandStates() override { calls << "ResetCommandStates"; }
    void EnableDataCommands() override { calls << "EnableDataCommands"; }
    void EnableFormCommands() override { calls << "EnableFormCommands"; }
    void SetCommandEnabled(CommandKey key, bool on) override
    {
        calls << QStringLiteral("SetCommandEnabled %1 %2").arg(key.text(), on ? "on" : "off");
    }
    void SetCommandChecked(CommandKey key, bool on) override { checked[QString(key.text())] = on; }
    void SetCommandVisible(CommandKey key, bool on) override { visible[QString(key.text())] = on; }
    void ResetTools() override { calls << "ResetTools"; }
    void ClosePalettes() override { calls << "ClosePalettes"; }
    void ClearStatusReadouts() override { SetStatusText(StatusReadout::StartCaption, QStringLiteral("始点")); }
    // As the main window does: the start point shown, the move distance cleared.
    void ShowPoint(int l, int t) override
    {
        calls << QStringLiteral("ShowPoint %1 %2").arg(l).arg(t);
        SetStatusText(StatusReadout::StartPoint, units::PositionText(l, t));
        SetStatusText(StatusReadout::Moved, QString());
    }
    void PopupTextBoxMenu(QPoint) override
    {
        calls << "PopupTextBoxMenu";
        if (onPopup)
            onPopup();
    }
    void SetCanvasCursor(int number) override { calls << QStringLiteral("SetCanvasCursor %1").arg(number); }
};

// The canvas raster of a rig: what it was asked to recompose.
struct RecordingSurface : CanvasSurface {
    int pages = 0;
    QList<QRectF> rectsTw;
    void recomposePage() override { ++pages; }
    void recomposeRect(const QRectF &rectTw) override { rectsTw << rectTw; }
};

// The canvas side of a main window around any recording hosts: a private
// work folder and settings file, a canvas of an A4 page, the real text items
// and canvas tools.
template <typename ShellT>
struct ToolRig {
    QTemporaryDir dir;
    Workspace ws;
    std::unique_ptr<Settings> settings;
    ScriptedPrompts prompts;
    ShellT shell{ws};
    QWidget window;
    QWidget *canvas = nullptr;
    std::unique_ptr<TextItems> text;
    std::unique_ptr<CanvasTools> tools;
    RecordingSurface surface;
    CanvasSurface *canvasSurface = &surface;  // where refresh() recomposes

    // preset runs before the text items are built (settings read at load).
    explicit ToolRig(const std::function<void(Settings &)> &preset = {})
    {
        ws.tempDir = dir.path() + QLatin1Char('/');
        settings = std::make_unique<Settings>(dir.filePath("settings.ini"));
        if (preset)
            preset(*settings);
        window.setObjectName("Form1");
        window.resize(1000, 800);
        canvas = new QWidget(&window);
        canvas->setObjectName("Picture2");
        canvas->setGeometry(0, 0, 794, 1123);
        shell.SetStatusText(StatusReadout::StartCaption, QStringLiteral("始点"));
        text = std::make_unique<TextItems>(ws, shell, prompts, *settings, canvas, &window);
        tools = std::make_unique<CanvasTools>(ws, shell, shell, prompts, *text);
        // What changes outside a call of the test (a modal window's own
        // events) shows as it does in the program.
        ws.damage.setOnFirstChange([this] { QTimer::singleShot(0, &window, [this] { refresh(); }); });
    }

    TextBoxViews &views() { return text->views(); }
    // The canvas after an event: recomposed and the live boxes placed.
    void refresh() { RefreshCanvas(ws, views(), *canvasSurface); }

    // A committed box in the model and on the canvas.
    int addBox(const QString &caption, int left, int top, double size = 12, int angle = 0)
    {
        TextBox b;
        b.caption = caption;
        b.fontSize = size;
        b.leftTw = left;
        b.topTw = top;
        b.rotationAngle = angle;
        ws.doc.textBoxes.append(b);
        views().showBox(int(ws.doc.textBoxes.size()) - 1);
        return int(ws.doc.textBoxes.size()) - 1;
    }
};

struct TextFixture : ToolRig<RecordingShell> {
    using ToolRig::ToolRig;

    QString startOwner() const { return shell.StatusText(StatusReadout::StartPointOwner); }
    QString startCaption() const { return shell.StatusText(StatusReadout::StartCaption); }
    QString startPoint() const { return shell.StatusText(StatusReadout::StartPoint); }
    TextEntryWindow &entry() { return text->entryWindow(); }
    TextTool &textTool() { return tools->textTool(); }
    TextBoxCommands &box() { return tools->boxCommands(); }
};

// Runs f on the modal window once it is up (f gets QApplication::activeModalWidget()).
inline void WhenModal(std::function<void(QWidget *)> f)
{
    QTimer::singleShot(0, [f] { f(QApplication::activeModalWidget()); });
}
