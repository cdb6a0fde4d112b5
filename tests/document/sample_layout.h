// Helpers and a sample layout shared by the overlay file and JSON tests.
#pragma once

#include "document.h"

#include <QFile>
#include <QImage>

inline QImage filled(int w, int h, QRgb color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline int addItem(Document &doc, std::initializer_list<int> columns)
{
    const int r = doc.items.append();
    int c = 0;
    for (int v : columns)
        doc.items.at(r, ItemColumn(c++)) = v;
    return r;
}

// A layout that uses every part of the file: text in code page 932 with a
// rotation, shapes, a picture shared by two items, a masked picture, a check
// mark and a buffer that no item uses.
inline Document sampleLayout()
{
    Document doc;
    TextBox a;
    a.caption = QStringLiteral("①髙～\\\r\n二行目");
    a.fontName = QStringLiteral("ＭＳ 明朝");
    a.fontSize = 10.5;  // stored as 10 (halves to even)
    a.bold = true;
    a.underline = true;
    a.foreColor = 0x00FF0080;
    a.leftTw = 567;
    a.topTw = 1134;
    a.rotationAngle = 270;
    doc.textBoxes.append(a);
    TextBox b;
    b.caption = QStringLiteral("abc");
    b.fontName = QStringLiteral("IPAGothic");
    b.fontSize = 36;
    b.italic = true;
    b.strikethru = true;
    b.leftTw = -20;
    b.topTw = 32767;
    doc.textBoxes.append(b);

    addItem(doc, {1, 100, 200, 3000, 200, 2, 3, 15, 0, 0});
    addItem(doc, {12, 10, 20, 1510, 1520, 0, 1, 0, 0, 0});
    addItem(doc, {54, 500, 500, 2000, 2000, 0, 1, 0xFFFFFF, 0, 0});  // shares buffer 1
    addItem(doc, {51, 0, 0, 1545, 750, 0, 2, 1, 0, 0});
    addItem(doc, {14, 5, 5, 635, 620, 4, 4, 255, 255, 255});
    addItem(doc, {101, -100, -200, 32767, 32767, 0, 5, 0xFFFFFF, 0, 0});
    doc.pictureCount = 7;  // buffers 0 and 6 are used by no item
    doc.pictures.resize(7);
    doc.pictures[0] = filled(9, 9, qRgb(1, 2, 3));
    doc.pictures[1] = filled(100, 101, qRgb(10, 20, 30));
    doc.pictures[2] = filled(103, 50, qRgb(40, 50, 60));
    doc.pictures[4] = filled(42, 41, qRgb(255, 255, 255));
    doc.pictures[5] = filled(104, 3, qRgb(70, 80, 90));
    doc.pictures[5].setPixel(0, 0, qRgb(255, 0, 0));
    doc.pictures[6] = filled(8, 8, qRgb(0, 0, 0));
    doc.maskCount = 2;
    doc.masks.resize(2);
    doc.masks[1] = filled(101, 50, qRgb(0, 0, 0));
    return doc;
}

