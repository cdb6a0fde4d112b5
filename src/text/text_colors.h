// The 16 text colours of the entry window, in list order.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

struct TextColor {
    const char *name;  // UTF-8, as shown in the list
    const char *key;
    std::uint32_t value;  // 0x00BBGGRR

    QString displayName() const { return QString::fromUtf8(name); }
    QString keyText() const { return QString::fromLatin1(key); }
};

inline constexpr std::array<TextColor, 16> kTextColors = {{
    {"黒", "Kuro", 0},
    {"栗色", "Kuriiro", 128},
    {"緑", "Midori", 32768},
    {"オリーブ", "Olive", 32896},
    {"濃紺", "Noukon", 8388608},
    {"紫", "Murasaki", 8388736},
    {"緑青", "Midoriao", 8421376},
    {"灰色", "Haiiro", 8421504},
    {"銀", "Gin", 12632256},
    {"赤", "Aka", 255},
    {"黄緑", "Kimidori", 65280},
    {"黄", "Ki", 65535},
    {"青", "Ao", 16711680},
    {"明るい紫", "A_Murasaki", 16711935},
    {"水色", "Mizuiro", 16776960},
    {"白", "Siro", 16777215},
}};
