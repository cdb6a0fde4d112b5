// The start-point readouts of the main window's status bar (Label2, Label4,
// lblEnd), found by object name under the window they are given. Missing
// labels are ignored, so the routines also run without a main window.
#pragma once

#include <QString>

class QLabel;
class QWidget;
class Shell;
struct Workspace;

class StatusLine {
public:
    explicit StatusLine(QWidget *root) : root_(root) {}

    QString label2() const;
    QString lblEnd() const;
    void setLabel2(const QString &text);
    void setLabel4(const QString &text);
    void setLblEnd(const QString &text);
    // The readouts of an empty layout: Label2 and lblEnd empty, Label4 "始点".
    void clearStartPoint();
    // Names a text box: "｛" + its first five characters, then "････｝の始点".
    void describeText(const QString &caption);

private:
    QLabel *find(const char *name) const;
    QWidget *root_;
};

// When no text box and no graphic item is left: with a form image shown the
// data save and erase commands are disabled, without one the main window is reset.
void ApplyEmptyDocumentRule(Workspace &ws, Shell &shell);
