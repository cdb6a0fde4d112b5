// What a new shape is drawn with: the style palette's choice.
#pragma once

struct ShapeStyle {
    int width = 1;      // dots
    int lineKind = 0;   // 0 solid … 4 dash-dot-dot
    int colorIndex = 0;
};
