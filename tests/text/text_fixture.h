// A stand-in main window for the text routines: the status readouts and the
// menu checks they set through Shell, a canvas, a recording Shell, a private
// settings file and work folder, and the real text items and canvas tools.
#pragma once

#include "canvas_tools.h"
#include "null_shell.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "text_items.h"
#include "workspace.h"

#include <QApplication>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class RecordingShell : public NullShell {
public:
    explicit RecordingShell(Workspace &ws) : ws_(ws) {}
    QStringList calls;
    QMap<QString, bool> checked;
    QMap<QString, bool> visible;
    TextBoxViews *views = nullptr;           // refreshed as the main window does
    std::function<void()> onPopup;           // the text box menu "pops up"

    void mnuReset() override { calls << "mnuReset"; }
    void EnableDataCommands() override { calls << "EnableDataCommands"; }
    void EnableFormCommands() override { calls << "EnableFormCommands"; }
    void SetCommandEnabled(CommandKey key, bool on) override
    {
        calls << QStringLiteral("SetCommandEnabled %1 %2").arg(key.text(), on ? "on" : "off");
    }
    void SetCommandChecked(CommandKey key, bool on) override { checked[QString(key.text())] = on; }
    void SetCommandVisible(CommandKey key, bool on) override { visible[QString(key.text())] = on; }
    void ShapeFlag0() override
    {
        calls << "ShapeFlag0";
        ws_.toolState = 0;
    }
    void CommandChr() override { calls << "CommandChr"; }
    void ClosePalettes() override { calls << "ClosePalettes"; }
    void ClearStatusReadouts() override { SetStatusText(StatusReadout::Label4, QStringLiteral("始点")); }
    void ShowPoint(int l, int t) override { calls << QStringLiteral("ShowPoint %1 %2").arg(l).arg(t); }
    void PopupTextBoxMenu(QPoint) override
    {
        calls << "PopupTextBoxMenu";
        if (onPopup)
            onPopup();
    }
    void SetTextBaked(bool baked) override
    {
        calls << QStringLiteral("SetTextBaked %1").arg(baked ? "on" : "off");
        ws_.textBaked = baked;
    }
    void SetCanvasCursor(int number) override { calls << QStringLiteral("SetCanvasCursor %1").arg(number); }
    void OverlayChanged() override
    {
        if (views)
            views->rebuild();
    }
    void TextBoxChanged(int i) override
    {
        if (views)
            views->showBox(i);
    }

private:
    Workspace &ws_;
};

// The canvas side of a main window around any recording shell: a private
// work folder and settings file, a canvas of an A4 page, the real text items
// and canvas tools. A shell with a `views` member gets the text box views,
// as the main window routes box changes to them.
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
        shell.SetStatusText(StatusReadout::Label4, QStringLiteral("始点"));
        text = std::make_unique<TextItems>(ws, shell, prompts, *settings, canvas, &window);
        tools = std::make_unique<CanvasTools>(ws, shell, prompts, *text);
        if constexpr (requires { shell.views; })
            shell.views = &text->views();
    }

    TextBoxViews &views() { return text->views(); }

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

    QString label2() const { return shell.StatusText(StatusReadout::Label2); }
    QString label4() const { return shell.StatusText(StatusReadout::Label4); }
    QString lblEnd() const { return shell.StatusText(StatusReadout::lblEnd); }
    TextEntryWindow &entry() { return text->entryWindow(); }
    TextTool &textTool() { return tools->textTool(); }
    TextBoxCommands &box() { return tools->boxCommands(); }
};

// Runs f on the modal window once it is up (f gets QApplication::activeModalWidget()).
inline void WhenModal(std::function<void(QWidget *)> f)
{
    QTimer::singleShot(0, [f] { f(QApplication::activeModalWidget()); });
}
