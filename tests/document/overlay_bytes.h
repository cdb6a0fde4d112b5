// Builds overlay file bytes field by field for the tests, independently of
// the writer under test.
#pragma once

#include <QByteArray>
#include <QtEndian>

class OverlayBytes {
public:
    OverlayBytes() = default;
    explicit OverlayBytes(const QByteArray &prefix) : bytes_(prefix) {}

    OverlayBytes &i16(qint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes_.append(b, 2);
        return *this;
    }
    OverlayBytes &i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes_.append(b, 4);
        return *this;
    }
    OverlayBytes &raw(const QByteArray &b) { bytes_.append(b); return *this; }
    OverlayBytes &block(const QByteArray &b) { return i16(1).i32(qint32(b.size())).i32(0).raw(b); }
    // A text-box record with the given strings (already CP932) and fields.
    OverlayBytes &textBox(const QByteArray &caption, const QByteArray &font, qint16 size = 12, qint16 bold = 0,
                          qint32 color = 0, qint16 left = 0, qint16 top = 0, qint16 rotation = 1000)
    {
        block(caption).block(font).i16(size).i16(bold).i16(0).i16(0).i16(0).i32(color);
        return i16(left).i16(top).i16(rotation);
    }
    // A picture record of a w x h picture, every pixel the given BGR triple.
    OverlayBytes &picture(qint32 w, qint32 h, char b, char g, char r)
    {
        const qint32 row = w + 4 - w % 4;
        QByteArray bits;
        for (qint32 i = 0; i < row * h; ++i)
            bits.append(b).append(g).append(r);
        return i32(w).i32(row).i32(h).block(bits);
    }

    const QByteArray &bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};
