// The start-point readouts of the status bar (Label2, Label4, lblEnd) as the
// text routines use them, through the main window's Shell.
#pragma once

#include "shell.h"

#include <QString>

class StatusLine {
public:
    explicit StatusLine(Shell &shell) : shell_(shell) {}

    QString label2() const { return shell_.StatusText(StatusReadout::Label2); }
    QString lblEnd() const { return shell_.StatusText(StatusReadout::lblEnd); }
    void setLabel2(const QString &text) { shell_.SetStatusText(StatusReadout::Label2, text); }
    void setLabel4(const QString &text) { shell_.SetStatusText(StatusReadout::Label4, text); }
    void setLblEnd(const QString &text) { shell_.SetStatusText(StatusReadout::lblEnd, text); }
    // The readouts of an empty layout: Label2 and lblEnd empty, Label4 "始点".
    void clearStartPoint();
    // Names a text box: "｛" + its first five characters, then "････｝の始点".
    void describeText(const QString &caption);

private:
    Shell &shell_;
};
