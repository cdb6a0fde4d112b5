// Draws the program's pointer shapes into <n>.png (32 x 32) for every entry
// of the cursor table in src/app/program_cursors.h. Run render.sh after a
// change; the PNGs are kept in the tree so that a build needs nothing more.
//
// One style for all: black ink, drawn without smoothing, and a one-pixel
// white rim added around every inked pixel, so each shape shows on white
// paper, on a dark form image and on grey alike. Tools that aim (drawing,
// placing) use a cross hair centred on (8, 8); tools that point use an
// arrow with its tip at (1, 1). What the tool does is told by a small
// white badge in the lower right corner.
//
//   draw_cursors <output folder> [<contact sheet.png>]

#include "../../src/app/program_cursors.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cstdio>

namespace {

constexpr int S = kProgramCursorSize;
const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kSealRed(210, 0, 0);

// The badge: a white tile with a black border, its inside 17..28.
constexpr int kBadge = 15;

QPen ink(int width = 1) { return QPen(kInk, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

void crossHair(QPainter &p, int cx, int cy)
{
    p.setPen(ink());
    p.drawLine(cx - 7, cy, cx - 3, cy);
    p.drawLine(cx + 3, cy, cx + 7, cy);
    p.drawLine(cx, cy - 7, cx, cy - 3);
    p.drawLine(cx, cy + 3, cx, cy + 7);
    p.drawPoint(cx, cy);
}

void arrow(QPainter &p)
{
    // Tip at (1, 1); the usual left-leaning pointer with a short tail.
    const QPolygon body({QPoint(1, 1), QPoint(1, 16), QPoint(5, 12), QPoint(8, 19), QPoint(10, 18),
                         QPoint(7, 11), QPoint(12, 11)});
    p.setPen(ink());
    p.setBrush(kInk);
    p.drawPolygon(body);
    p.setBrush(Qt::NoBrush);
}

// Four arrows out of one centre: the item moves with the pointer. The
// large one has arms three pixels thick around the centre pixel.
void moveArrows(QPainter &p, int cx, int cy, int reach, int half = 0)
{
    const int r = reach, h = 3;
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(cx - r + 2, cy - half, 2 * r - 3, 2 * half + 1);
    p.drawRect(cx - half, cy - r + 2, 2 * half + 1, 2 * r - 3);
    p.setPen(ink());
    p.drawPolygon(QPolygon({QPoint(cx - r, cy), QPoint(cx - r + h, cy - h), QPoint(cx - r + h, cy + h)}));
    p.drawPolygon(QPolygon({QPoint(cx + r, cy), QPoint(cx + r - h, cy - h), QPoint(cx + r - h, cy + h)}));
    p.drawPolygon(QPolygon({QPoint(cx, cy - r), QPoint(cx - h, cy - r + h), QPoint(cx + h, cy - r + h)}));
    p.drawPolygon(QPolygon({QPoint(cx, cy + r), QPoint(cx - h, cy + r - h), QPoint(cx + h, cy + r - h)}));
    p.setBrush(Qt::NoBrush);
}

void badge(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(kBadge, kBadge, S - 1 - kBadge, S - 1 - kBadge);
    p.setBrush(Qt::NoBrush);
}

// Hatch lines across the inside of the badge, clipped to it.
void hatch(QPainter &p, int dx, int dy)
{
    p.save();
    p.setClipRect(17, 17, 12, 12);
    p.setPen(ink());
    for (int k = -24; k <= 24; k += 3) {
        if (dx == 0)
            p.drawLine(17 + k + 6, 17, 17 + k + 6, 28);  // vertical
        else if (dy == 0)
            p.drawLine(17, 17 + k + 6, 28, 17 + k + 6);  // horizontal
        else if (dx * dy > 0)
            p.drawLine(17 + k, 17, 17 + k + 12, 29);     // "＼"
        else
            p.drawLine(17 + k, 28, 17 + k + 12, 16);     // "／"
    }
    p.restore();
}

void plusSign(QPainter &p, int cx, int cy, int r)
{
    p.setPen(ink());
    p.drawLine(cx - r, cy, cx + r, cy);
    p.drawLine(cx, cy - r, cx, cy + r);
    p.drawLine(cx - r, cy + 1, cx + r, cy + 1);
    p.drawLine(cx + 1, cy - r, cx + 1, cy + r);
}

// A picture: a frame with a hill and a sun.
void pictureGlyph(QPainter &p, const QRect &frame)
{
    p.setPen(ink());
    p.drawRect(frame);
    const int l = frame.left(), b = frame.bottom(), r = frame.right();
    p.setBrush(kInk);
    p.drawPolygon(QPolygon({QPoint(l, b), QPoint(l + 4, b - 5), QPoint(l + 7, b - 2), QPoint(l + 8, b - 3),
                            QPoint(r, b)}));
    p.drawRect(r - 3, frame.top() + 2, 1, 1);
    p.setBrush(Qt::NoBrush);
}

void sealGlyph(QPainter &p)
{
    p.setPen(QPen(kSealRed, 2));
    p.drawEllipse(18, 18, 9, 9);
    p.setPen(QPen(kSealRed, 1));
    p.drawLine(22, 21, 22, 25);
    p.drawLine(23, 21, 23, 25);
    p.drawLine(20, 23, 25, 23);
}

void drawGlyph(QPainter &p, int number)
{
    p.setPen(ink());
    switch (number) {
    case 101: p.drawLine(18, 27, 27, 18); break;
    case 102:
        p.drawLine(18, 18, 27, 27);
        p.drawLine(18, 27, 27, 18);
        break;
    case 103: p.drawRoundedRect(QRect(17, 19, 11, 7), 3.5, 3.5); break;
    case 104: p.drawRect(18, 19, 9, 7); break;
    case 105: hatch(p, 1, 0); break;
    case 106: hatch(p, 0, 1); break;
    case 107: hatch(p, 1, -1); break;
    case 108: hatch(p, 1, 1); break;
    case 109:
        hatch(p, 1, 0);
        hatch(p, 0, 1);
        break;
    case 110:
        hatch(p, 1, -1);
        hatch(p, 1, 1);
        break;
    case 111: p.fillRect(18, 19, 10, 8, kInk); break;
    case 112: p.drawEllipse(17, 19, 11, 7); break;
    case 113:
        p.setPen(ink(2));
        p.drawPolyline(QPolygon({QPoint(18, 22), QPoint(21, 26), QPoint(27, 18)}));
        break;
    case 114:  // the clipboard, a picture clipped to it
        p.drawRect(18, 18, 9, 10);
        p.fillRect(20, 17, 6, 3, kInk);
        p.setBrush(kInk);
        p.drawPolygon(QPolygon({QPoint(19, 27), QPoint(22, 23), QPoint(24, 25), QPoint(25, 24), QPoint(26, 27)}));
        p.drawPoint(25, 21);
        p.setBrush(Qt::NoBrush);
        break;
    case 115: moveArrows(p, 22, 22, 6); break;
    case 116:
    case 130: plusSign(p, 22, 22, 4); break;
    case 117:  // an eraser rubbing out a stroke
        p.setBrush(kInk);
        p.drawPolygon(QPolygon({QPoint(17, 25), QPoint(21, 21), QPoint(24, 24), QPoint(20, 28)}));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygon({QPoint(21, 21), QPoint(25, 17), QPoint(28, 20), QPoint(24, 24)}));
        p.setBrush(Qt::NoBrush);
        break;
    case 121: pictureGlyph(p, QRect(17, 18, 11, 9)); break;
    case 122:  // a correction pen over the whitened part
        p.setPen(QPen(kInk, 1, Qt::DotLine));
        p.drawRect(17, 17, 11, 11);
        p.setPen(ink());
        p.setBrush(kPaper);
        p.drawPolygon(QPolygon({QPoint(19, 26), QPoint(26, 19), QPoint(28, 21), QPoint(21, 28)}));
        p.setBrush(kInk);
        p.drawPolygon(QPolygon({QPoint(17, 28), QPoint(19, 26), QPoint(21, 28)}));
        p.setBrush(Qt::NoBrush);
        break;
    case 123:  // a part picked by a dashed frame
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawRect(18, 18, 9, 9);
        break;
    case 124: {  // a free stroke
        QPainterPath path(QPointF(17.5, 26.5));
        path.cubicTo(20, 16, 23, 30, 28.5, 18.5);
        p.drawPath(path);
        break;
    }
    case 126: sealGlyph(p); break;
    default: break;
    }
}

// A pencil lying from lower left to upper right, its point at (1, 30).
void pencil(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawPolygon(QPolygon({QPoint(5, 22), QPoint(22, 5), QPoint(27, 10), QPoint(10, 27)}));
    p.setBrush(kInk);
    p.drawPolygon(QPolygon({QPoint(22, 5), QPoint(25, 2), QPoint(30, 7), QPoint(27, 10)}));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygon({QPoint(5, 22), QPoint(10, 27), QPoint(3, 29), QPoint(1, 30), QPoint(2, 28)}));
    p.setBrush(kInk);
    p.drawPolygon(QPolygon({QPoint(1, 30), QPoint(2, 27), QPoint(4, 29)}));
    p.setBrush(Qt::NoBrush);
}

void magnifier(QPainter &p, int cx, int cy)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawEllipse(QPoint(cx, cy), 8, 8);
    p.setBrush(Qt::NoBrush);
    plusSign(p, cx, cy, 3);
    p.setPen(ink(3));
    p.drawLine(cx + 7, cy + 7, cx + 15, cy + 15);
}

void rotation(QPainter &p, int cx, int cy)
{
    p.setPen(ink(2));
    const QRect ring(cx - 10, cy - 10, 20, 20);
    p.drawArc(ring, 30 * 16, 280 * 16);
    // Arrow heads at both ends of the arc: it turns either way.
    p.setPen(ink());
    p.setBrush(kInk);
    p.drawPolygon(QPolygon({QPoint(cx + 9, cy - 10), QPoint(cx + 9, cy - 3), QPoint(cx + 3, cy - 7)}));
    p.drawPolygon(QPolygon({QPoint(cx + 9, cy + 10), QPoint(cx + 9, cy + 3), QPoint(cx + 3, cy + 7)}));
    p.drawRect(cx - 1, cy - 1, 2, 2);
    p.setBrush(Qt::NoBrush);
    p.drawPoint(cx, cy);
}

// The white rim: every clear pixel next to a drawn one turns white.
QImage withRim(const QImage &drawn)
{
    QImage out = drawn;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            if (qAlpha(drawn.pixel(x, y)))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < S && ny < S && qAlpha(drawn.pixel(nx, ny));
                }
            if (near)
                out.setPixel(x, y, kPaper.rgba());
        }
    return out;
}

QImage drawCursor(const ProgramCursorEntry &e)
{
    QImage img(S, S, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int n = e.number;
    if (n == 125) {
        pencil(p);
    } else if (n == 127) {
        magnifier(p, e.hotX, e.hotY);
    } else if (n == 128) {
        rotation(p, e.hotX, e.hotY);
    } else if (n == 129 || n == 130) {
        moveArrows(p, e.hotX, e.hotY, 10, 1);
        if (n == 130) {
            badge(p);
            drawGlyph(p, n);
        }
    } else {
        if (e.hotX == 1 && e.hotY == 1)
            arrow(p);
        else
            crossHair(p, e.hotX, e.hotY);
        badge(p);
        drawGlyph(p, n);
    }
    p.end();
    return withRim(img);
}

// Every shape at three times its size over white, grey, black and a
// busy pattern, with its number: for looking them over.
QImage contactSheet(const QList<QPair<int, QImage>> &all)
{
    const int zoom = 3, cell = S * zoom + 8, label = 16;
    const QColor grounds[] = {Qt::white, QColor(128, 128, 128), Qt::black, QColor(200, 160, 60)};
    const int cols = 4 * 2;
    const int rows = (int(all.size()) + 1) / 2;
    QImage sheet(cols * cell, rows * (cell + label), QImage::Format_RGB32);
    sheet.fill(QColor(230, 230, 230));
    QPainter p(&sheet);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    for (int i = 0; i < all.size(); ++i) {
        const int row = i / 2, half = i % 2;
        for (int g = 0; g < 4; ++g) {
            const QRect box((half * 4 + g) * cell, row * (cell + label) + label, cell, cell);
            p.fillRect(box, grounds[g]);
            if (g == 3) {
                p.setClipRect(box);
                p.setPen(QColor(40, 40, 120));
                for (int k = 0; k < cell * 2; k += 6)
                    p.drawLine(box.left() + k, box.top(), box.left() + k - cell, box.bottom());
                p.setClipping(false);
            }
            p.drawImage(QRect(box.left() + 4, box.top() + 4, S * zoom, S * zoom), all[i].second);
        }
        p.setPen(Qt::black);
        p.drawText(QPoint(half * 4 * cell + 4, row * (cell + label) + 12), QString::number(all[i].first));
    }
    return sheet;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_cursors <output folder> [<contact sheet.png>]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QList<QPair<int, QImage>> all;
    for (const ProgramCursorEntry &e : kProgramCursors) {
        const QImage img = drawCursor(e);
        const QString path = QStringLiteral("%1/%2.png").arg(folder).arg(e.number);
        if (!img.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        all.append({e.number, img});
    }
    if (argc > 2 && !contactSheet(all).save(QString::fromLocal8Bit(argv[2])))
        return 1;
    return 0;
}
