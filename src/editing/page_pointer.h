// One pointer event on the page, as every canvas tool receives it.
#pragma once

#include <Qt>

struct PagePointer {
    double xTw = 0;  // page twips
    double yTw = 0;
    Qt::MouseButton button = Qt::NoButton;  // the button that changed (none on a move)
    Qt::MouseButtons buttons;               // the buttons held
    Qt::KeyboardModifiers modifiers;
};
