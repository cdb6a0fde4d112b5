// Kinds of the graphic items. The numbers are those the overlay file stores
// in each row's Kind column, so they never change.
#pragma once

#include <cstdint>

enum class ItemKind : std::int32_t {
    Line = 1,            // 1 .. 11 and 13: ruled lines and shapes
    Cross = 2,
    Capsule = 3,
    Box = 4,
    HorizontalHatch = 5,
    VerticalHatch = 6,
    SlashHatch = 7,
    BackslashHatch = 8,
    Grid = 9,
    DiagonalGrid = 10,
    FilledBox = 11,
    Picture = 12,        // opaque picture
    Ellipse = 13,
    CheckMark = 14,      // the built-in tick, drawn with a key colour
    MaskedPicture = 51,  // picture drawn through its mask
    KeyedPng = 54,       // pictures drawn with one transparent key colour
    KeyedPicture = 55,
    Freehand = 101,      // freehand drawing or seal, keyed white
    PictureAlias = 122,  // read as a synonym of Picture
};

inline ItemKind KindOf(std::int32_t column) { return static_cast<ItemKind>(column); }

constexpr bool IsShapeKind(ItemKind k)
{
    const auto n = static_cast<std::int32_t>(k);
    return (n >= 1 && n <= 11) || n == 13;
}
