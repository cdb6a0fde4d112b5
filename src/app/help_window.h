// The in-program help: HTML pages from the resources, opened at a topic
// by context number.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Page of a context number; 0 and unknown numbers give the contents page.
    static QString pageForContext(int context);
    void showPage(const QString &page);
    QString currentPage() const;

private:
    QTextBrowser *browser_;
};

// One help window shared by every command that opens help.
class HelpService {
public:
    void showDefault() { showContext(0); }
    void showContext(int context);
    void closeAll();
    HelpWindow *window() const { return window_; }

private:
    QPointer<HelpWindow> window_;
};
