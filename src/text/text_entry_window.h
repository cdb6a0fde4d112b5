// frmInput "文字入力": the window in which a text box gets its text and
// style. It is loaded once and hidden between uses; an opener prepares it
// (new text or edit) and runs it modally; commit and cancel hide it again.
// The window only gathers the text and style: its sink changes the model.
#pragma once

#include "font_dialog.h"
#include "workspace.h"

#include <QDialog>
#include <QPoint>

class Prompts;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class Settings;
class CommandHost;
class TextBoxViews;

enum class TextEntryMode { NewText, Edit };

// Said when the text holds characters the layout file cannot keep (%1: them).
inline const QString kMsgUnsaveableText =
    QStringLiteral("次の文字は文字（図形・画像）データファイルに保存できないため、入力できません。\n%1\n"
                   "別の文字に置き換えてください。");

// Who acts on what the window gathered (the text tool).
class TextEntrySink {
public:
    virtual ~TextEntrySink() = default;
    // OK: false when nothing is left to remember the window's place for
    // (the only text box was emptied away).
    virtual bool commitEntry(TextEntryMode mode, const QString &text, const TextStyle &style) = 0;
    virtual void cancelEntry(TextEntryMode mode) = 0;
    // A font chosen from the window's menu while the entry is open.
    virtual void entryStyleChosen(TextEntryMode mode, const TextStyle &style) = 0;
};

class TextEntryWindow : public QDialog {
    Q_OBJECT
public:
    using Mode = TextEntryMode;

    // mainWindow is the window the entry window stays above; it may be null.
    TextEntryWindow(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings, TextBoxViews &views,
                    QWidget *mainWindow);
    ~TextEntryWindow() override;

    // The font new text starts with, and its defaults.
    static TextStyle builtInFont();   // before any stored standard font
    static TextStyle defaultFont();   // what ResetInputFont sets
    const TextStyle &entryFont() const { return font_; }
    void setEntryFont(const TextStyle &font);

    void setSink(TextEntrySink *sink) { sink_ = sink; }

    Mode mode() const { return mode_; }
    QString entryText() const;          // lines separated by CR LF
    void setEntryText(const QString &text);

    // Prepares for the pending (last) text box after a press at (x, y) on
    // the page. The entry font carries over from the last text.
    void prepareNewText(double xTw, double yTw);
    // Prepares with a box's text and style for editing.
    void prepareEdit(const TextBox &box);
    // Runs the prepared window modally.
    void runPrepared();

    void commit();
    void cancel();

    void SyncInputWindow();
    void ResetInputFont();
    // The font dialog of the window's own menu (mnuFont).
    void chooseFontFromMenu();

    void setMenuBarShown(bool shown);

    // Window frame in screen twips.
    QRect geometryTw() const;

    // Controls, for the tests and the main window (made on first use).
    QPlainTextEdit *entryField() { ensureBuilt(); return inText_; }
    QComboBox *faceList() { ensureBuilt(); return combo1_; }
    QComboBox *sizeList() { ensureBuilt(); return combo2_; }
    QComboBox *colorList() { ensureBuilt(); return colors_; }
    QCheckBox *verticalCheck() { ensureBuilt(); return vertical_; }

    static const QStringList &sizeListItems();

public slots:
    void reject() override;  // title-bar close and Escape cancel

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void setVisible(bool visible) override;

private:
    void ensureBuilt();
    void buildControls();
    void buildMenus();
    void loadStartupFont();
    void placeWindow(double anchorXTw, double anchorYTw);
    QRect screenFor(const QPoint &globalPx) const;  // available area of the screen showing the point
    // Where a window frame opening at `frame` goes so that it lies on
    // `screen` without covering the line of text whose bottom left is
    // `anchor` (all in screen pixels): moved onto the screen, and above the
    // line, or else left of it, when that would cover the line.
    static QPoint placeBesideText(QRect frame, const QPoint &anchor, int lineHeight, const QRect &screen);
    void showHintIfNeeded(double xTw, double yTw);
    void rememberGeometry();
    void finish(int result, bool rememberPlace);
    void focusEntry();
    void showEntryFont();
    void keepAboveMainWindow();

    Workspace &ws_;
    CommandHost &host_;
    Prompts &prompts_;
    Settings &settings_;
    TextBoxViews &views_;
    QWidget *mainWindow_;

    bool built_ = false;  // the controls below exist
    bool menuBarShown_ = true;
    TextEntrySink *sink_ = nullptr;
    TextStyle font_;
    Mode mode_ = Mode::NewText;
    double clickXTw_ = 0;
    double clickYTw_ = 0;

    QMenuBar *menuBar_ = nullptr;
    QMenu *mnuEdit_ = nullptr;
    QAction *mnuCut_ = nullptr;
    QAction *mnuCopy_ = nullptr;
    QAction *mnuPaste_ = nullptr;
    QAction *mnuDel_ = nullptr;
    QAction *mnuFont_ = nullptr;
    QAction *mnuOK_ = nullptr;
    QAction *mnuCanncel_ = nullptr;
    QPlainTextEdit *inText_ = nullptr;
    QToolBar *toolbar_ = nullptr;
    QComboBox *combo1_ = nullptr;
    QComboBox *combo2_ = nullptr;
    QToolButton *checks_[4] = {};
    QCheckBox *vertical_ = nullptr;
    QComboBox *colors_ = nullptr;

    bool dragging_ = false;
    QPoint dragOffsetPx_;
};
