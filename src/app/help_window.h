// The in-program help: HTML pages from the resources, opened at a topic
// by context number.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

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
    // right when it fits, else to the left, else below (as low as needed to
    // stay on the screen, shortened when the screen is short), never on top
    // of the window's menu while there is room for it elsewhere.
    static QRect placeBeside(const QRect &anchorFrame, QSize size, const QRect &screen);
    // Moves (and if need be shortens) this window by placeBeside.
    void placeBeside(const QWidget *anchor);

private:
    void updateTitle();

    QTextBrowser *browser_;
    QToolButton *back_;
    QToolButton *forward_;
    QToolButton *contents_;
};

// One help window shared by every command that opens help.
class HelpService {
public:
    void showDefault(QWidget *beside = nullptr) { showContext(0, beside); }
    // A window that is not yet on screen opens beside `beside`; without it,
    // beside the active window (the one whose command asked for help).
    void showContext(int context, QWidget *beside = nullptr);
    void closeAll();
    HelpWindow *window() const { return window_; }

private:
    QPointer<HelpWindow> window_;
};
