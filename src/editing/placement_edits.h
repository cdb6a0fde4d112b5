// A text box or a graphic item put where the user types it: left, top,
// width and height in millimetres, to a tenth. The change goes through the
// edits of a drag, so one Undo puts the thing back.
#pragma once

#include <optional>

class ToolHost;
struct Workspace;

struct PlacementTarget {
    enum class Kind { TextBox, Item } kind = Kind::Item;
    int index = 0;
    bool operator==(const PlacementTarget &) const = default;
};

// Millimetres of the program's own (56.7 twips each), as the readouts show them.
struct PlacementMm {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PlacementMm &) const = default;
};

namespace placement_edits {

// The text box (topmost first) or else the item under a page point.
std::optional<PlacementTarget> TargetAt(const Workspace &ws, double xTw, double yTw);

// Where the target stands now, each value to a tenth of a millimetre.
PlacementMm PlacementOf(const Workspace &ws, const PlacementTarget &target);

// Whether the size may be typed: a text box's size is its text's.
bool SizeTypable(const PlacementTarget &target);

// Moves (and for an item resizes) the target; an item keeps the direction
// in which it was drawn. False, with nothing changed, when the target is
// gone or the values are what it has. Undo code 2 (102 for a turned box) or 6.
bool ApplyPlacement(Workspace &ws, const ToolHost &host, const PlacementTarget &target, const PlacementMm &mm);

}  // namespace placement_edits
