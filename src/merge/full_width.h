// Half-width characters to their full-width forms, as addresses and
// numbers are written on Japanese forms: ASCII to U+FF01..FF5E, the space
// to the ideographic space, half-width katakana (with their sound marks)
// to full-width katakana. Everything else stays.
#pragma once

#include <QString>

QString ToFullWidth(const QString &text);
