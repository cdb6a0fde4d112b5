// A stand-in main window for the text routines: the status readouts and the
// checkable menu entries they reach by name, a canvas, a recording Shell, a
// private settings file and work folder, and the real text items on top.
#pragma once

#include "null_shell.h"
#include "scripted_prompts.h"
#include "settings.h"
#include "text_items.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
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

    void mnuReset() override { calls << "mnuReset"; }
    void EnableDataCommands() override { calls << "EnableDataCommands"; }
    void EnableFormCommands() override { calls << "EnableFormCommands"; }
    void SetCommandEnabled(const QString &name, bool on) override
    {
        calls << QStringLiteral("SetCommandEnabled %1 %2").arg(name, on ? "on" : "off");
    }
    void ShapeFlag0() override
    {
        calls << "ShapeFlag0";
        ws_.toolState = 0;
    }
    void CommandChr() override { calls << "CommandChr"; }
    void ClosePalettes() override { calls << "ClosePalettes"; }
    void ShowPoint(int l, int t) override { calls << QStringLiteral("ShowPoint %1 %2").arg(l).arg(t); }
    void OverlayChanged() override { calls << "OverlayChanged"; }
    void ResetInputFont() override { calls << "ResetInputFont"; }

private:
    Workspace &ws_;
};

struct TextFixture {
    QTemporaryDir dir;
    Workspace ws;
    std::unique_ptr<Settings> settings;
    ScriptedPrompts prompts;
    RecordingShell shell{ws};
    QWidget window;
    QWidget *canvas = nullptr;
    QLabel *label2 = nullptr;
    QLabel *label4 = nullptr;
    QLabel *lblEnd = nullptr;
    std::unique_ptr<TextItems> text;

    // preset runs before the text items are built (settings read at load).
    explicit TextFixture(const std::function<void(Settings &)> &preset = {})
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
        label2 = statusLabel("Label2", QString());
        label4 = statusLabel("Label4", QStringLiteral("始点"));
        lblEnd = statusLabel("lblEnd", QString());
        for (const char *name : {"mnuMiddle", "mnuW_i", "mnuW_n", "mnuShowBar", "mnuNotShowBar", "mnuDefault",
                                 "mnuUser", "mnu0"}) {
            auto *a = new QAction(&window);
            a->setObjectName(name);
            a->setCheckable(true);
        }
        text = std::make_unique<TextItems>(ws, shell, prompts, *settings, canvas, &window);
    }

    QLabel *statusLabel(const char *name, const QString &caption)
    {
        auto *l = new QLabel(caption, &window);
        l->setObjectName(name);
        return l;
    }
    QAction *action(const char *name) const { return window.findChild<QAction *>(name); }
    TextEntryWindow &entry() { return text->entryWindow(); }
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

// Runs f on the modal window once it is up (f gets QApplication::activeModalWidget()).
inline void WhenModal(std::function<void(QWidget *)> f)
{
    QTimer::singleShot(0, [f] { f(QApplication::activeModalWidget()); });
}
