// What changed on the canvas since it was last composed. Edits say what
// they changed here; the canvas takes it once per pointer or key event and
// once per command, and recomposes only that. No edit repaints by itself.
#pragma once

#include "composition.h"

#include <QRectF>
#include <QSet>
#include <QVector>
#include <functional>

class CanvasDamage {
public:
    // What the canvas has to do: the whole page, some page rectangles, the
    // views of some text boxes or of all of them.
    struct Changes {
        bool page = false;
        bool allTextBoxes = false;
        QVector<QRectF> rectsTw;
        QSet<int> textBoxes;

        bool isEmpty() const { return !page && !allTextBoxes && rectsTw.isEmpty() && textBoxes.isEmpty(); }
    };

    // The whole page: a form picture, the page size, text baked or live.
    void page() { note().page = true; }
    // One page rectangle (twips, any corner order), exactly.
    void rect(const QRectF &rectTw) { note().rectsTw.append(rectTw.normalized()); }
    // The box of a graphic item (its two corners, page twips), with the
    // margin of ItemRepaintRectTw.
    void itemBox(double x1, double y1, double x2, double y2) { rect(ItemRepaintRectTw(x1, y1, x2, y2)); }
    // Text box i changed: text, style, place or angle.
    void textBox(int index) { note().textBoxes.insert(index); }
    // The text boxes changed wholesale: added, removed, a layout read.
    void allTextBoxes() { note().allTextBoxes = true; }

    bool isEmpty() const { return changes_.isEmpty(); }
    // Hands the changes over and starts afresh.
    Changes take()
    {
        Changes out = std::move(changes_);
        changes_ = {};
        return out;
    }

    // Called when the first change after a take() is noted, so that a change
    // made outside an event of the canvas (a dialog, a palette) still shows.
    void setOnFirstChange(std::function<void()> f) { onFirstChange_ = std::move(f); }

private:
    Changes &note()
    {
        if (changes_.isEmpty() && onFirstChange_)
            onFirstChange_();
        return changes_;
    }

    Changes changes_;
    std::function<void()> onFirstChange_;
};
