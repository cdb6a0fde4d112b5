// The styles a shape is drawn with: the 16 colours by index, the five line
// kinds and the seven widths, with the texts and keys the style palette shows.
#pragma once

#include <QColor>
#include <QString>
#include <Qt>
#include <array>

// The classic 16-colour order: 0 black, 1 dark blue … 15 white.
QColor ShapeColor(int index);
inline constexpr int kWhiteColorIndex = 15;

struct ListEntry {
    const char *key;
    const char *text;  // UTF-8, as the list shows it
    int value;         // what is stored

    QString textString() const { return QString::fromUtf8(text); }
};

// "罫線のサイズ": widths in screen dots.
inline constexpr std::array<ListEntry, 7> kLineWidths = {{
    {"0d", "1.0 Dot", 1}, {"1d", "2.0 Dot", 2}, {"3/2d", "3.0 Dot", 3}, {"2d", "4.0 Dot", 4},
    {"3d", "5.0 Dot", 5}, {"4d", "6.0 Dot", 6}, {"5d", "8.0 Dot", 8},
}};
// "罫線の種類": the stored line-kind index.
inline constexpr std::array<ListEntry, 5> kLineKinds = {{
    {"Zissen", " 実線", 0}, {"Hasen", " 破線", 1}, {"Tensen", " 点線", 2}, {"Itten", " 一点鎖線", 3},
    {"Nitten", " 二点鎖線", 4},
}};
// "図形の色": the palette offers the first 15 colours; white only the correction pen.
inline constexpr std::array<ListEntry, 15> kShapeColors = {{
    {"Kuro", "黒", 0}, {"Kuriiro", "栗色", 4}, {"Midori", "緑", 2}, {"Olive", "オリーブ", 6},
    {"Noukon", "濃紺", 1}, {"Murasaki", "紫", 5}, {"Midoriao", "緑青", 3}, {"Haiiro", "灰色", 8},
    {"Gin", "銀", 7}, {"Aka", "赤", 12}, {"Kimidori", "黄緑", 10}, {"Ki", "黄", 14}, {"Ao", "青", 9},
    {"A_Murasaki", "明るい紫", 13}, {"Mizuiro", "水色", 11},
}};

// The width a width text stands for; any other text is 1.
int LineWidthOfText(const QString &text);

// The line-kind index and colour index of the style palette's remembered
// texts; a text that matches no entry leaves the value as it was.
void ResolveShapeStyle(const QString &kindText, const QString &colorText, int &lineKind, int &colorIndex);

// The dash pattern of a line kind (0 solid … 4 dash-dot-dot).
Qt::PenStyle LineKindPenStyle(int lineKind);
