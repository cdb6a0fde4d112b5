// What a tool does with the pointer and the keys on the canvas. The canvas
// turns every Qt event into these calls; tests call them with twips.
#pragma once

#include "page_pointer.h"

class CanvasTool {
public:
    virtual ~CanvasTool() = default;

    virtual void press(const PagePointer &p) = 0;
    virtual void move(const PagePointer &) {}
    virtual void release(const PagePointer &) {}
    virtual void doubleClick(const PagePointer &) {}
    // True when the tool took the key.
    virtual bool key(int, Qt::KeyboardModifiers) { return false; }
    // The tool is left (another tool chosen, the window closing).
    virtual void cancel() {}
};
