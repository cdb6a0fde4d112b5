// The tool state: what a press on the canvas does. The drawing and picture
// tools share their numbers with the kinds of the items they make, which
// the overlay file stores; the numbers never change.
#pragma once

#include "item_kind.h"

enum class ToolState : int {
    Text = 0,  // a press places text (the default)
    Line = int(ItemKind::Line),  // the shape tools: Line .. FilledBox and Ellipse
    Cross = int(ItemKind::Cross),
    Capsule = int(ItemKind::Capsule),
    Box = int(ItemKind::Box),
    HorizontalHatch = int(ItemKind::HorizontalHatch),
    VerticalHatch = int(ItemKind::VerticalHatch),
    SlashHatch = int(ItemKind::SlashHatch),
    BackslashHatch = int(ItemKind::BackslashHatch),
    Grid = int(ItemKind::Grid),
    DiagonalGrid = int(ItemKind::DiagonalGrid),
    FilledBox = int(ItemKind::FilledBox),
    Picture = int(ItemKind::Picture),  // place the pending picture
    Ellipse = int(ItemKind::Ellipse),
    CheckMark = int(ItemKind::CheckMark),
    Select = 15,  // select, move and resize an item
    Copy = 16,    // only for the length of a Ctrl release
    CorrectionPen = 18,
    Erase = 20,
    MoveAll = 30,  // the move-all window is open
    MaskedPicture = int(ItemKind::MaskedPicture),
    KeyedPng = int(ItemKind::KeyedPng),
    KeyedPicture = int(ItemKind::KeyedPicture),
    Freehand = int(ItemKind::Freehand),
    Seal = 102,
    SealInMaking = 103,
    ClipboardPicture = 122,
    ScanSeal = 123,
    Scanning = 1000,
};

constexpr int ToolNumber(ToolState s) { return static_cast<int>(s); }

// The tools that draw a shape with a drag (the item kind they make).
constexpr bool IsShapeTool(ToolState s)
{
    const int n = ToolNumber(s);
    return (n >= ToolNumber(ToolState::Line) && n <= ToolNumber(ToolState::FilledBox)) || s == ToolState::Ellipse;
}

// The tools that wait for a press to place a picture chosen beforehand.
constexpr bool PlacesPicture(ToolState s)
{
    return s == ToolState::Picture || s == ToolState::ClipboardPicture || s == ToolState::MaskedPicture;
}

// Text boxes are live (picked, dragged, edited) under these tools and baked
// into the canvas under every other.
constexpr bool KeepsTextLive(ToolState s)
{
    return s == ToolState::Text || s == ToolState::Erase || s == ToolState::MoveAll;
}
