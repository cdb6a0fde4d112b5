// The start-point readouts of the status bar as the text routines use them:
// what the start point belongs to, its caption and the point itself.
#pragma once

#include "document.h"
#include "tool_host.h"

#include <QString>

class StatusLine {
public:
    explicit StatusLine(ToolHost &host) : host_(host) {}

    QString startOwner() const { return host_.StatusText(StatusReadout::StartPointOwner); }
    QString startPoint() const { return host_.StatusText(StatusReadout::StartPoint); }
    void setStartOwner(const QString &text) { host_.SetStatusText(StatusReadout::StartPointOwner, text); }
    void setStartCaption(const QString &text) { host_.SetStatusText(StatusReadout::StartCaption, text); }
    void setStartPoint(const QString &text) { host_.SetStatusText(StatusReadout::StartPoint, text); }
    // The readouts of an empty layout: no owner, no point, the caption "始点".
    void clearStartPoint();
    // A start point that belongs to no text box (a shape being drawn).
    void describePoint(int xTw, int yTw);
    // Names a text box: "｛" + its first five characters, then "････｝の始点".
    void describeText(const QString &caption);
    // Names a text box and shows its start point: the corner of an upright
    // box, the middle of the first line's height of a turned one.
    void describeBox(const TextBox &box);
    // Whether the readouts name `box` at its start point.
    bool describes(const TextBox &box) const;

private:
    ToolHost &host_;
};
