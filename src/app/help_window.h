// The in-program help: HTML pages from the resources, opened at a topic
// by context number.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QCloseEvent;
class QMoveEvent;
class QShowEvent;
class QTextBrowser;
class QToolButton;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Page of a context number; 0 and unknown numbers give the contents page.
    static QString pageForContext(int context);
    void showPage(const QString &page);
    QString currentPage() const;

    // Where a help window of frame size `size` goes beside the frame of the
    // window it helps with, on a screen whose free area is `screen`: to the
    // right when it fits, else to the left, else narrower on the roomier
    // side while that leaves a readable width, else below (as low as needed to
    // stay on the screen, shortened when the screen is short), never on top
    // of the window's menu while there is room for it elsewhere.
    static QRect placeBeside(const QRect &anchorFrame, QSize size, const QRect &screen);
    // Moves (and if need be shortens) this window by placeBeside.
    void placeBeside(const QWidget *anchor);
    // Moves the window back inside its screen's free area once the window
    // manager has put its frame on it (the frame may be larger than guessed).
    void keepOnScreen();

    // Called with the window's size as it closes.
    std::function<void(QSize)> onClosing;

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateTitle();

    QTextBrowser *browser_;
    QToolButton *back_;
    QToolButton *forward_;
    QToolButton *contents_;
    bool framePending_ = false;  // shown, its frame not yet checked against the screen
};

// One help window shared by every command that opens help.
class HelpService {
public:
    void showDefault(QWidget *beside = nullptr) { showContext(0, beside); }
    // A window that is not yet on screen opens beside `beside`; without it,
    // beside the active window (the one whose command asked for help).
    // Asked from a modal dialog, the window belongs to that dialog while it
    // is open, so that it is above it and can be used; it opens beside the
    // dialog.
    void showContext(int context, QWidget *beside = nullptr);
    void closeAll();
    HelpWindow *window() const { return window_; }

    // The size the window opens at: the one it was last closed at.
    QSize windowSize() const { return *size_; }
    void setWindowSize(QSize size);

private:
    void belongTo(QWidget *modal);

    QPointer<HelpWindow> window_;
    // Shared with the window, which writes it as it closes.
    std::shared_ptr<QSize> size_ = std::make_shared<QSize>(760, 640);
};
