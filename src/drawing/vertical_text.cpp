/*
 * Turns lines of text into columns of positioned glyphs and paints them. LayOutVertically cuts a
 * line into runs with splitRuns, has HarfBuzz shape each run, and moves a pen down the column to
 * give every glyph an origin in pixels. DrawVerticalLayout then needs only that result: it gathers
 * the glyph outlines into one path, fills it, and adds the decorations and the PDF text. Two
 * things outlive a call: a cache of HarfBuzz faces for each thread, and the digit-pair preference,
 * which layout does not read itself but takes as an argument.
 */
#include "vertical_text.h"

#include <QFontDatabase>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <hb-ot.h>
#include <hb.h>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

std::atomic<bool> uprightDigitPairs{false};

// Characters set upright in a column: the CJK blocks, kana, full-width
// forms and the few symbols Japanese text keeps upright. Everything else
// (Latin, digits, half-width forms, most punctuation) lies turned.
bool standsUpright(char32_t c)
{
    // The tests climb through the code points, so each range relies on the ones before it having
    // returned.
    if (c < 0x1100) {
        switch (c) {
        case 0xA7: case 0xA9: case 0xAE: case 0xB1: case 0xBC: case 0xBD: case 0xBE: case 0xD7: case 0xF7:
            return true;
        default:
            return false;
        }
    }
    if (c <= 0x11FF)
        return true;  // Hangul jamo
    // Characters not listed here go on to the block ranges below: U+2026 returns at once, U+2460
    // is found by its range, and U+2014 matches neither and lies turned.
    if (c < 0x2E80) {
        switch (c) {
        case 0x2016: case 0x2020: case 0x2021: case 0x2025: case 0x2026: case 0x2030: case 0x2031: case 0x203B:
        case 0x203C: case 0x2047: case 0x2048: case 0x2049:
            return true;
        default:
            break;
        }
        return (c >= 0x2100 && c <= 0x218F)      // letterlike symbols, number forms (℃, №, Ⅰ)
               || (c >= 0x2460 && c <= 0x24FF)   // enclosed numbers (①)
               || (c >= 0x25A0 && c <= 0x27BF)   // shapes, symbols, dingbats
               || (c >= 0x2B00 && c <= 0x2BFF);
    }
    if (c <= 0xA4CF)
        return true;  // CJK punctuation, kana, ideographs, Yi
    // The gap between U+D7FF and U+E000 leaves unpaired surrogates turned. Half-width katakana
    // such as U+FF71 lie past U+FF60 and are turned too, while the last test takes in the
    // ideographs of the supplementary planes.
    return (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFAFF)
           || (c >= 0xFE10 && c <= 0xFE1F) || (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF01 && c <= 0xFF60)
           || (c >= 0xFFE0 && c <= 0xFFE7) || c >= 0x1F000;
}

// Full-width digits do not count: they stand upright in cells of their own and never form a pair.
bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Upright runs are shaped top to bottom; the other two are shaped left to right, then either
// rotated as a whole or fitted into one cell.
enum class RunKind { Upright, Turned, DigitPair };

struct Run {
    RunKind kind;
    qsizetype start;  // UTF-16 offsets into the line
    qsizetype length;
};

// Cuts a line into runs that follow one another without gaps; an empty line gives none. With
// digitPairs, "平成25年" becomes Upright (0, 2), DigitPair (2, 2), Upright (4, 1).
QList<Run> splitRuns(const QString &line, bool digitPairs)
{
    // Classification works on whole code points, but HarfBuzz is given UTF-16 offsets, so each
    // unit remembers where it came from.
    struct Unit { char32_t c; qsizetype at, len; };
    QList<Unit> units;
    for (qsizetype i = 0; i < line.size();) {
        char32_t c = line.at(i).unicode();
        qsizetype len = 1;
        // An unpaired surrogate stays a unit of its own, so no offset is lost.
        if (line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
            len = 2;
        }
        units.append({c, i, len});
        i += len;
    }
    QList<Run> runs;
    for (qsizetype u = 0; u < units.size();) {
        RunKind kind = standsUpright(units.at(u).c) ? RunKind::Upright : RunKind::Turned;
        // Combining marks go with the character before them.
        qsizetype end = u + 1;
        // The whole number is measured before it is judged: "25" is a pair, while "5" and "2024"
        // stay turned.
        if (digitPairs && isAsciiDigit(units.at(u).c)) {
            while (end < units.size() && isAsciiDigit(units.at(end).c))
                ++end;
            if (end - u == 2)
                kind = RunKind::DigitPair;
        }
        if (kind != RunKind::DigitPair) {
            while (end < units.size()) {
                const char32_t c = units.at(end).c;
                const bool mark = QChar::category(c) == QChar::Mark_NonSpacing
                                  || QChar::category(c) == QChar::Mark_SpacingCombining;
                // A mark is exempt from the kind test, since by its own code point it could fall
                // into the other kind and be parted from its base.
                if (!mark && (standsUpright(c) ? RunKind::Upright : RunKind::Turned) != kind)
                    break;
                // A digit pair inside a turned run starts a run of its own.
                if (!mark && digitPairs && isAsciiDigit(c) && !isAsciiDigit(units.at(end - 1).c)) {
                    // Only the first digit of a number gets here. In "A123" the count from "1" is
                    // 3, so the run goes on, and "23" is never mistaken for a pair; in "A12" the
                    // run ends after "A".
                    qsizetype d = end;
                    while (d < units.size() && isAsciiDigit(units.at(d).c))
                        ++d;
                    if (d - end == 2)
                        break;
                }
                ++end;
            }
        }
        const qsizetype start = units.at(u).at;
        const qsizetype stop = end < units.size() ? units.at(end).at : line.size();
        runs.append({kind, start, stop - start});
        u = end;
    }
    return runs;
}

// HarfBuzz reads the tables of the very font Qt chose (a substitute for a
// Windows face), through the raw font; faces are kept for the program's life.
hb_blob_t *tableOf(hb_face_t *, hb_tag_t tag, void *user)
{
    if (tag == 0)
        return nullptr;
    // A tag packs its four letters with the first in the highest byte, so 0x47535542 unpacks to
    // "GSUB"; the final zero ends the string for Qt.
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    // The array lives on the heap because the blob points straight into its bytes; the blob's
    // destroy callback deletes it.
    auto *data = new QByteArray(static_cast<QRawFont *>(user)->fontTable(name));
    if (data->isEmpty()) {
        delete data;
        return nullptr;
    }
    return hb_blob_create(data->constData(), unsigned(data->size()), HB_MEMORY_MODE_READONLY, data,
                          [](void *p) { delete static_cast<QByteArray *>(p); });
}

// Copies share one face pointer, which belongs to the cache; callers must not destroy it.
struct ShapingFace {
    hb_face_t *face = nullptr;
    bool hasVrt2 = false;
};

ShapingFace shapingFaceFor(const QRawFont &raw)
{
    // One cache per thread needs no lock and keeps each QRawFont in the thread that made it.
    thread_local QHash<QString, ShapingFace> faces;
    // Pixel size is left out of the key because the tables and units per em do not depend on it;
    // callers scale the results.
    const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n')
                        + QString::number(raw.weight());
    if (auto it = faces.constFind(key); it != faces.constEnd())
        return *it;
    ShapingFace f;
    // HarfBuzz asks for tables when it needs them, long after this call, so the face owns a copy
    // of the font.
    auto *copy = new QRawFont(raw);
    f.face = hb_face_create_for_tables(tableOf, copy, [](void *p) { delete static_cast<QRawFont *>(p); });
    // The lower bound of 1 matters because LayOutVertically divides by this value.
    hb_face_set_upem(f.face, unsigned(std::max(1.0, raw.unitsPerEm())));
    hb_tag_t tags[128];
    // Goes in as the capacity of tags and comes back as the number written.
    unsigned count = 128;
    hb_ot_layout_table_get_feature_tags(f.face, HB_OT_TAG_GSUB, 0, &count, tags);
    for (unsigned i = 0; i < count; ++i)
        f.hasVrt2 = f.hasVrt2 || tags[i] == HB_TAG('v', 'r', 't', '2');
    faces.insert(key, f);
    return f;
}

// Owns the buffer; info and pos point into it and die with it. Pass it by reference, as a copy
// would release the buffer twice.
struct Shaped {
    hb_buffer_t *buffer = nullptr;
    unsigned count = 0;
    hb_glyph_info_t *info = nullptr;
    hb_glyph_position_t *pos = nullptr;
    ~Shaped() { hb_buffer_destroy(buffer); }
};

void shape(Shaped &out, hb_font_t *font, const ShapingFace &face, const QString &line, const Run &run)
{
    out.buffer = hb_buffer_create();
    // The whole line is handed over with the run marked inside it, so HarfBuzz sees the
    // neighbouring characters as context but shapes only the run.
    hb_buffer_add_utf16(out.buffer, reinterpret_cast<const uint16_t *>(line.utf16()), int(line.size()),
                        unsigned(run.start), int(run.length));
    const bool vertical = run.kind == RunKind::Upright;
    hb_buffer_set_direction(out.buffer, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
    hb_buffer_set_language(out.buffer, hb_language_from_string("ja", -1));
    // Fills in only what is still unset, here the script, so it must follow the direction and
    // language.
    hb_buffer_guess_segment_properties(out.buffer);
    // vrt2 holds vert's forms and more; a font that has it takes it alone.
    hb_feature_t features[2] = {{HB_TAG('v', 'e', 'r', 't'), 0, 0, unsigned(-1)},
                                {HB_TAG('v', 'r', 't', '2'), 1, 0, unsigned(-1)}};
    // Without vrt2 no features are passed: HarfBuzz applies vert by itself to vertical text.
    hb_shape(font, out.buffer, vertical && face.hasVrt2 ? features : nullptr, vertical && face.hasVrt2 ? 2 : 0);
    out.info = hb_buffer_get_glyph_infos(out.buffer, &out.count);
    out.pos = hb_buffer_get_glyph_positions(out.buffer, &out.count);
}

}  // namespace

bool IsVerticalFace(const QString &faceName) { return faceName.startsWith(QLatin1Char('@')); }

QString HorizontalFace(const QString &faceName)
{
    return IsVerticalFace(faceName) ? faceName.mid(1) : faceName;
}

// Any mark is stripped first, so marking a name twice still leaves one "@".
QString WithVerticalMark(const QString &faceName, bool vertical)
{
    const QString face = HorizontalFace(faceName);
    return vertical ? QLatin1Char('@') + face : face;
}

void SetUprightDigitPairs(bool upright) { uprightDigitPairs = upright; }
bool UprightDigitPairs() { return uprightDigitPairs; }

VerticalLayout LayOutVertically(const QFont &font, const QStringList &lines, int columnPitchPx,
                                bool digitPairs)
{
    VerticalLayout out;
    // Vertical text is Japanese text: a face without Japanese glyphs gives
    // way to the one Qt would draw Japanese with.
    out.font = QRawFont::fromFont(font, QFontDatabase::Japanese);
    const double em = out.font.pixelSize();
    out.ascentPx = out.font.ascent();
    out.descentPx = out.font.descent();
    const int columns = int(lines.size());
    out.sizePx = QSizeF(double(columns) * columnPitchPx, 0);
    // With no usable font the result has its width but no glyphs or columns.
    if (!out.font.isValid() || em <= 0)
        return out;

    const ShapingFace face = shapingFaceFor(out.font);
    hb_font_t *hb = hb_font_create(face.face);
    hb_ot_font_set_funcs(hb);
    const double unitsPerEm = hb_face_get_upem(face.face);
    // At this scale HarfBuzz answers in font units, and px converts them: with an em of 20 and
    // 1000 units, an advance of 500 is 10 pixels.
    hb_font_set_scale(hb, int(unitsPerEm), int(unitsPerEm));
    const double px = em / unitsPerEm;
    // An upright glyph's em square is centred on the column, its base line
    // where the font's ascent and descent, centred in the square, put it.
    const double baselineInEm = (em - (out.ascentPx + out.descentPx)) / 2 + out.ascentPx;
    // A turned run's ascent and descent span the column's middle.
    const double turnedShift = (out.ascentPx - out.descentPx) / 2;

    for (int n = 0; n < columns; ++n) {
        const QString &line = lines.at(n);
        VerticalColumn column;
        column.text = line;
        // Three columns at a pitch of 30 have their middles at 75, 45 and 15, the first line
        // rightmost.
        column.centreXPx = (columns - n - 0.5) * columnPitchPx;
        const double cx = column.centreXPx;
        double y = 0;
        for (const Run &run : splitRuns(line, digitPairs)) {
            Shaped s;
            shape(s, hb, face, line, run);
            if (run.kind == RunKind::Upright) {
                for (unsigned i = 0; i < s.count; ++i) {
                    const quint32 g = s.info[i].codepoint;
                    // Vertical shaping reports advances down the page, so the width needed for
                    // centring is asked for separately.
                    const double advanceX = hb_font_get_glyph_h_advance(hb, g) * px;
                    VerticalGlyph glyph;
                    glyph.glyph = g;
                    glyph.originPx = QPointF(cx - advanceX / 2, y + baselineInEm);
                    out.glyphs.append(glyph);
                    // Marks that sit on the glyph before them take no cell.
                    if (s.pos[i].y_advance != 0)
                        y += em;
                }
            } else if (run.kind == RunKind::DigitPair) {
                double width = 0;
                for (unsigned i = 0; i < s.count; ++i)
                    width += s.pos[i].x_advance * px;
                // Two digits of 12 pixels in an em of 20 are 24 wide and shrink by 20/24; a pair
                // that already fits keeps its width.
                const double squeeze = width > em ? em / width : 1.0;
                double u = cx - width * squeeze / 2;
                for (unsigned i = 0; i < s.count; ++i) {
                    VerticalGlyph glyph;
                    glyph.glyph = s.info[i].codepoint;
                    // HarfBuzz offsets count upwards and page coordinates downwards, hence the
                    // minus.
                    glyph.originPx = QPointF(u + s.pos[i].x_offset * px * squeeze,
                                             y + baselineInEm - s.pos[i].y_offset * px);
                    glyph.squeezeX = squeeze;
                    out.glyphs.append(glyph);
                    u += s.pos[i].x_advance * px * squeeze;
                }
                y += em;
            } else {
                // Along the run is down the page; the glyphs' up is the page's right.
                double u = 0;
                for (unsigned i = 0; i < s.count; ++i) {
                    VerticalGlyph glyph;
                    glyph.glyph = s.info[i].codepoint;
                    glyph.turned = true;
                    // With ascent 16 and descent 4 the shift is 6, so the turned run reaches from
                    // cx - 10 to cx + 10.
                    glyph.originPx = QPointF(cx - turnedShift + s.pos[i].y_offset * px,
                                             y + u + s.pos[i].x_offset * px);
                    out.glyphs.append(glyph);
                    u += s.pos[i].x_advance * px;
                }
                y += u;
            }
        }
        column.lengthPx = y;
        out.sizePx.setHeight(std::max(out.sizePx.height(), y));
        // An empty line still adds its column, with length 0, so columns match lines by index.
        out.columns.append(column);
    }
    hb_font_destroy(hb);
    return out;
}

void DrawVerticalLayout(QPainter &painter, const VerticalLayout &layout, const QColor &color, const QFont &font)
{
    if (layout.glyphs.isEmpty())
        return;
    QPainterPath outlines;
    // Overlapping contours stay solid; the default odd-even rule would leave holes where they
    // cross.
    outlines.setFillRule(Qt::WindingFill);
    for (const VerticalGlyph &g : layout.glyphs) {
        // QTransform applies the last call first: a glyph is squeezed, then turned, then moved, so
        // the first two act about its own origin.
        QTransform t;
        t.translate(g.originPx.x(), g.originPx.y());
        if (g.turned)
            t.rotate(90);
        if (g.squeezeX != 1)
            t.scale(g.squeezeX, 1);
        outlines.addPath(t.map(layout.font.pathForGlyph(g.glyph)));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(outlines, color);
    // Japanese faces rarely have a bold style: bold thickens the outlines.
    const double em = layout.font.pixelSize();
    // A face that is already heavy enough is not thickened again. The pen straddles the outline,
    // so an em of 24 adds half a pixel on each side.
    if (font.bold() && layout.font.weight() < QFont::DemiBold)
        painter.strokePath(outlines, QPen(color, em / 24.0));
    // A vertical line is underlined on its right, struck through down its middle.
    for (const VerticalColumn &column : layout.columns) {
        if (column.lengthPx <= 0)
            continue;
        const double thickness = std::max(1.0, em / 18);
        // Starts 0.05 em outside the glyphs' em square, whose right edge is half an em from the
        // centre.
        if (font.underline())
            painter.fillRect(QRectF(column.centreXPx + em * 0.55, 0, thickness, column.lengthPx), color);
        if (font.strikeOut())
            painter.fillRect(QRectF(column.centreXPx - thickness / 2, 0, thickness, column.lengthPx), color);
    }

    const QPaintEngine *engine = painter.paintEngine();
    if (engine && engine->type() == QPaintEngine::Pdf) {
        // Outlines carry no text; the columns are written once more, unseen,
        // as lines running down the page, which readers take right to left.
        QColor unseen = color;
        unseen.setAlpha(0);
        painter.setPen(unseen);
        // Underline and strike-out are already painted as rectangles, so the hidden text goes
        // without them.
        QFont plain = font;
        plain.setUnderline(false);
        plain.setStrikeOut(false);
        painter.setFont(plain);
        // The same shift as for turned runs in LayOutVertically, which puts the hidden base line
        // where theirs is.
        const double shift = (layout.ascentPx - layout.descentPx) / 2;
        for (const VerticalColumn &column : layout.columns) {
            if (column.text.isEmpty())
                continue;
            // Saved for each column so that one column's move and turn do not carry over to the
            // next.
            painter.save();
            painter.translate(column.centreXPx - shift, 0);
            painter.rotate(90);
            painter.drawText(QPointF(0, 0), column.text);
            painter.restore();
        }
    }
    painter.restore();
}
