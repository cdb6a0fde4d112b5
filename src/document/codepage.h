// Code page 932 (the Japanese Windows code page) for text inside data files.
// glibc's "CP932" table is used; plain "SHIFT_JIS" differs (0x5C, ①, 髙, ～).
#pragma once

#include <QByteArray>
#include <QString>

namespace cp932 {

// Bytes that are not valid CP932 become U+FFFD, one per bad byte; a lead
// byte cut off at the end becomes one U+FFFD. Never fails.
QString decode(const QByteArray &bytes);

// Characters CP932 cannot hold become '?'. lossless (optional) says whether
// every character could be stored.
QByteArray encode(const QString &text, bool *lossless = nullptr);
// The characters of text that CP932 cannot hold, each once, in the order
// they first come (a character outside the BMP stays whole). Empty when
// every character can be stored.
QString unencodable(const QString &text);

}  // namespace cp932
