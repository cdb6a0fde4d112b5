/*
 * Turns a paper code into a display name and an exact size in points, and a few paper names into
 * codes. Display names come from one fixed table. Sizes are sought first in a short millimetre
 * table, then in Qt's definition of the upright paper, which is turned when the code is a rotated
 * one. The tables are function-local statics, filled on first use and constant afterwards, so the
 * references handed out stay valid.
 */
#include "paper_names.h"

#include <QHash>
#include <QPageSize>

namespace {

const QString kOtherSize = QStringLiteral("その他のサイズ");

// The names as they have always been shown, including the two whose
// fraction was never more than an escape sequence (codes 50 and 51).
const QHash<int, QString> &paperNames()
{
    // The literals are UTF-8 and are converted once, on the first call. The code is the key: if
    // one were listed twice, insert() would keep the later row. Names are not unique, since 43 and
    // 263 read the same, so a code cannot be found again from its name. Codes in the gaps, such as
    // 48 and 49, get PaperName's fallback.
    static const QHash<int, QString> table = [] {
        const std::pair<int, const char *> rows[] = {
            {1, "Letter 8 1/2 x 11 in"},
            {2, "Letter Small 8 1/2×11 in"},
            {3, "Tabloid 11 x 17 in"},
            {4, "Ledger 17 x 11 in"},
            {5, "Legal 8 1/2 x 14 in"},
            {6, "Statement 5 1/2 x 8 1/2 in"},
            {7, "Executive 7 1/4 x 10 1/2 in"},
            {8, "A3 297×420 mm"},
            {9, "A4 210×297 mm"},
            {10, "A4 Small 210×297 mm"},
            {11, "A5 148×210 mm"},
            {12, "B4 (JIS) 250 x 354 mm"},
            {13, "B5 (JIS) 182 x 257 mm"},
            {14, "Folio 8 1/2 x 13 in"},
            {15, "Quarto 215 x 275 mm"},
            {16, "10 x 14 in"},
            {17, "11 x 17 in"},
            {18, "Note 8 1/2 x 11 in"},
            {19, "封筒 #9 3 7/8×8 7/8"},
            {20, "封筒 #10 4 1/8 x 9 1/2"},
            {21, "封筒 #11 4 1/2 x 10 3/8"},
            {22, "封筒 #12 4 3/4 x 11"},
            {23, "封筒 #14 5 x 11 1/2"},
            {24, "Cサイズシート"},
            {25, "Dサイズシート"},
            {26, "Eサイズシート"},
            {27, "封筒 DL 110 x 220 mm"},
            {28, "封筒 C5 162 x 229 mm"},
            {29, "封筒 C3  324 x 458 mm"},
            {30, "封筒 C4  229 x 324 mm"},
            {31, "封筒 C6  114 x 162 mm"},
            {32, "封筒 C65 114 x 229 mm"},
            {33, "封筒 B4  250 x 353 mm"},
            {34, "封筒 B5  176 x 250 mm"},
            {35, "封筒 B6  176 x 125 mm"},
            {36, "封筒 110×230mm"},
            {37, "封筒 Monarch 3.875×7.5 in"},
            {38, "6 3/4 封筒 3 5/8×6 1/2 in"},
            {39, "US Std Fanfold 14 7/8×11 in"},
            {40, "German Std Fanfold 8 1/2×12 in"},
            {41, "German Legal Fanfold 8 1/2×13 in"},
            {42, "B4(ISO) 250×353 mm"},
            {43, "ﾊｶﾞｷ 100 x 148 mm"},
            {44, "9×11インチシート"},
            {45, "10 x 11インチシート"},
            {46, "15 x 11インチシート"},
            {47, "封筒 Invite 220 x 220 mm"},
            {50, "レター Extra 9\\275×12 in"},
            {51, "リーガル Extra 9\\257×15 in"},
            {52, "Tabloid Extra 11.69 x 18 in"},
            {53, "A4 EXTRA 9,27×12.69 in"},
            {54, "レター Transverse 8 1/2 x 11 in"},
            {55, "A4 Transverse 210×297 mm"},
            {56, "レター Extra Transverse 9 1/2 x 12 in"},
            {57, "SuperA/SuperA/A4 227×356 mm"},
            {58, "SuperB/SuperB/A3 305×487 mm"},
            {59, "レター Plus 8.5×12.69 in"},
            {60, "A4 Plus 210×330 mm"},
            {61, "A5 Transverse 148 x 210 mm"},
            {62, "B5 Transverse 182×257 mm(JISの規格）"},
            {63, "A3 Extra 322 x 445 mm"},
            {64, "A5 Extra 174×235 mm"},
            {65, "B5 Extra 201×276 mm(ISO規格のB5)"},
            {66, "A2 420×594 mm"},
            {67, "A3 Transverse 297×420 mm"},
            {68, "A3 Extra Transverse 322×445 mm"},
            {69, "往復ﾊｶﾞｷ 200 x 148 mm"},
            {70, "A6 105 x 148 mm"},
            {71, "Japanese Envelope Kaku #2"},
            {72, "Japanese Envelope Kaku #3"},
            {73, "Japanese Envelope Chou #3"},
            {74, "Japanese Envelope Chou #4"},
            {75, "Letter Rotated 11 x 8 1/2 11 in"},
            {76, "A3 Rotated 420 x 297 mm"},
            {77, "A4 Rotated 297 x 210 mm"},
            {78, "A5 Rotated 210 x 148 mm"},
            {79, "B4 (JIS) Rotated 364 x 257 mm"},
            {80, "B5 (JIS) Rotated 257 x 182 mm"},
            {81, "Japanese Postcard Rotated 148 x 100 mm"},
            {82, "Double Japanese Postcard Rotated 148 x 200 mm"},
            {83, "A6 Rotated 148 x 105 mm"},
            {84, "Japanese Envelope Kaku #2 Rotated"},
            {85, "Japanese Envelope Kaku #3 Rotated"},
            {86, "Japanese Envelope Chou #3 Rotated"},
            {87, "Japanese Envelope Chou #4 Rotated"},
            {88, "B6 (JIS) 128 x 182 mm"},
            {89, "B6 (JIS) Rotated 182 x 128 mm"},
            {90, "12 x 11 in"},
            {91, "洋形4号封筒"},
            {92, "洋形4号封筒 Rotated"},
            {93, "PRC 16K 146 x 215 mm"},
            {94, "PRC 32K 97 x 151 mm"},
            {95, "PRC 32K(Big) 97 x 151 mm"},
            {96, "PRC Envelope #1 102 x 165 mm"},
            {97, "PRC Envelope #2 102 x 176 mm"},
            {98, "PRC Envelope #3 125 x 176 mm"},
            {99, "PRC Envelope #4 110 x 208 mm"},
            {100, "PRC Envelope #5 110 x 220 mm"},
            {101, "PRC Envelope #6 120 x 230 mm"},
            {102, "PRC Envelope #7 160 x 230 mm"},
            {103, "PRC Envelope #8 120 x 309 mm"},
            {104, "PRC Envelope #9 229 x 324 mm"},
            {105, "PRC Envelope #10 324 x 458 mm"},
            {106, "PRC 16K Rotated"},
            {107, "PRC 32K Rotated"},
            {108, "PRC 32K(Big) Rotated"},
            {109, "PRC Envelope #1 Rotated 165 x 102 mm"},
            {110, "PRC Envelope #2 Rotated 176 x 102 mm"},
            {111, "PRC Envelope #3 Rotated 176 x 125 mm"},
            {112, "PRC Envelope #4 Rotated 208 x 110 mm"},
            {113, "PRC Envelope #5 Rotated 220 x 110 mm"},
            {114, "PRC Envelope #6 Rotated 230 x 120 mm"},
            {115, "PRC Envelope #7 Rotated 230 x 160 mm"},
            {116, "PRC Envelope #8 Rotated 309 x 120 mm"},
            {117, "PRC Envelope #9 Rotated 324 x 229 mm"},
            {118, "PRC Envelope #10 Rotated 458 x 324 mm"},
            {119, "A3ノビ"},
            {120, "L判"},
            {121, "2L判"},
            {122, "洋形6号封筒"},
            {256, "ﾕｰｻﾞｰ定義ｻｲｽﾞ"},
            {257, "A2 420 x 594 mm"},
            {258, "A3 ﾉﾋﾞ 329 x 483 mm"},
            {259, "AB3 364 x 515 mm"},
            {260, "A6 105 x 148 mm"},
            {263, "ﾊｶﾞｷ 100 x 148 mm"},
            {264, "往復ﾊｶﾞｷ 200 x 148 mm"},
            {268, "六切 203 x 254 mm"},
            {272, "長形3号封筒 120 x 235 mm"},
            {273, "長形4号封筒 90 x 205 mm"},
            {274, "洋形1号封筒 120 x 176 mm"},
            {275, "洋形2号封筒 114 x 162 mm"},
            {276, "洋形3号封筒 98 x 148 mm"},
            {277, "洋形4号封筒 105 x 235 mm"},
            {281, "L判 89 x 127 mm"},
            {284, "2L判 127 x 178 mm"},
            {285, "KGｻｲｽﾞ 102 x 152 mm"},
            {306, "ﾊｲﾋﾞｼﾞｮﾝｻｲｽﾞ 102 x 181 mm"},
        };
        QHash<int, QString> t;
        for (const auto &[code, name] : rows)
            t.insert(code, QString::fromUtf8(name));
        return t;
    }();
    return table;
}

// Codes whose paper lies on its side: the size of the upright paper, turned.
bool isRotatedCode(int code)
{
    // These are the same codes as the keys in uprightCode(), and the two must stay in step: a code
    // listed only here would have its own size turned, one listed only there would get the upright
    // size. 88 and 91 are left out because they are the upright papers of 89 and 92.
    return (code >= 75 && code <= 87) || code == 89 || code == 92 || (code >= 106 && code <= 118);
}

// The upright paper a rotated code turns.
int uprightCode(int code)
{
    static const QHash<int, int> upright = {
        {75, 1}, {76, 8}, {77, 9}, {78, 11}, {79, 12}, {80, 13}, {81, 43}, {82, 69}, {83, 70},
        {84, 71}, {85, 72}, {86, 73}, {87, 74}, {89, 88}, {92, 91}, {106, 93}, {107, 94}, {108, 95},
        {109, 96}, {110, 97}, {111, 98}, {112, 99}, {113, 100}, {114, 101}, {115, 102}, {116, 103},
        {117, 104}, {118, 105},
    };
    // A code that is not a rotated one gives itself back, so PaperSizePt can pass whatever code it
    // has: 77 gives 9, and 9 gives 9.
    return upright.value(code, code);
}

// Codes past the common ones, sized as their names give them (mm).
std::optional<QSizeF> extraSizeMm(int code)
{
    // Width comes first, as in the names: 264 is 200 wide and 148 high. The names of 119 to 122
    // carry no measurements, so theirs stand only here. A size from this table is used as it is
    // and never turned.
    static const QHash<int, QSizeF> sizes = {
        {119, {329, 483}}, {120, {89, 127}}, {121, {127, 178}}, {122, {98, 190}},
        {257, {420, 594}}, {258, {329, 483}}, {259, {364, 515}}, {260, {105, 148}},
        {263, {100, 148}}, {264, {200, 148}}, {268, {203, 254}}, {272, {120, 235}},
        {273, {90, 205}}, {274, {120, 176}}, {275, {114, 162}}, {276, {98, 148}},
        {277, {105, 235}}, {281, {89, 127}}, {284, {127, 178}}, {285, {102, 152}},
        {306, {102, 181}},
    };
    const auto it = sizes.constFind(code);
    if (it == sizes.constEnd())
        return std::nullopt;
    return *it;
}

// 72 points and 25.4 mm to the inch: 210 mm comes to 595.28 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// How many points one unit of a Qt page definition has, so that a size defined in inches or
// millimetres keeps its fractions.
double pointsPer(QPageSize::Unit unit)
{
    switch (unit) {
    case QPageSize::Millimeter: return kPointsPerMm;
    case QPageSize::Point: return 1.0;
    case QPageSize::Inch: return 72.0;
    case QPageSize::Pica: return 12.0;
    case QPageSize::Didot: return 1.065826771;    // Qt's own factors
    case QPageSize::Cicero: return 12.789921252;
    }
    // For a unit not listed above. The factor 0 makes the size empty, and PaperSizePt then answers
    // nothing instead of a wrong size.
    return 0.0;
}

}  // namespace

QString PaperName(int code)
{
    return paperNames().value(code, kOtherSize);
}

const QVector<int> &PaperCandidates()
{
    // The order here is the order of the dialog's size list, so Letter (1) and the user-defined
    // size (256) stand last. Both ends of each loop are included: the first adds 18 to 28. A code
    // left out, such as 8 (A3), is not offered even for a queue that has the paper, and the dialog
    // cannot show it as selected.
    static const QVector<int> codes = [] {
        QVector<int> c = {2, 6, 7, 9, 10, 11, 13, 15};
        for (int i = 18; i <= 28; ++i)
            c << i;
        c << 31 << 32;
        for (int i = 34; i <= 39; ++i)
            c << i;
        for (int i = 43; i <= 47; ++i)
            c << i;
        c << 53 << 54 << 55 << 61 << 62 << 64 << 65;
        for (int i = 69; i <= 75; ++i)
            c << i;
        c << 77 << 78;
        for (int i = 80; i <= 102; ++i)
            c << i;
        for (int i = 106; i <= 115; ++i)
            c << i;
        c << 120 << 121 << 122 << 260 << 263 << 264 << 268;
        for (int i = 272; i <= 277; ++i)
            c << i;
        c << 281 << 284 << 285 << 306 << 1 << 256;
        return c;
    }();
    return codes;
}

std::optional<QSizeF> PaperSizePt(int code)
{
    // Asked first, so a code in the millimetre table never reaches Qt's lookup. Code 120, 89 × 127
    // mm, gives 252.28 × 360 points.
    if (const auto mm = extraSizeMm(code))
        return *mm * kPointsPerMm;
    const int base = uprightCode(code);
    // QPageSize::id(int) takes Windows paper numbers and gives Custom for one it does not know,
    // which ends here as no size. 256 is the user-defined size and has no dimensions of its own to
    // give.
    const QPageSize::PageSizeId id = QPageSize::id(base);
    if (id == QPageSize::Custom || base == 256)
        return std::nullopt;
    // The definition size, not Qt's point size, which is rounded to whole points.
    const QPageSize page(id);
    // A4 is defined as 210 × 297 mm, so code 9 gives 595.28 × 841.89 points, where Qt's rounded
    // size would be 595 × 842.
    const QSizeF pt = page.definitionSize() * pointsPer(page.definitionUnits());
    if (pt.isEmpty())
        return std::nullopt;
    // Code 77 gets A4's sides swapped, 841.89 × 595.28. The sides are swapped, not sorted: 82
    // turns the 200 × 148 mm of 69 into 148 × 200.
    return isRotatedCode(code) ? pt.transposed() : pt;
}

// Compares the trimmed name with each row in turn. A PWG name matches in upper or lower case, a
// Japanese one only exactly as written, so "JPN_HAGAKI_100X148MM" and "はがき" both give 43. An empty
// name matches no row.
std::optional<int> PaperCodeForName(const QString &name)
{
    struct Named {
        const char *pwg;
        const char16_t *japanese;
        int code;
    };
    // The code must have its sides in the order the PWG name gives them: the double postcard is
    // 148 × 200 mm here, hence 82 and not 69, which is 200 × 148.
    static const Named names[] = {
        {"jpn_hagaki_100x148mm", u"はがき", 43},     {"jpn_oufuku_148x200mm", u"往復はがき", 82},
        {"jpn_chou3_120x235mm", u"長形3号", 73},     {"jpn_chou4_90x205mm", u"長形4号", 74},
        {"jpn_kaku2_240x332mm", u"角形2号", 71},     {"jpn_you4_105x235mm", u"洋形4号", 91},
    };
    const QString wanted = name.trimmed();
    for (const Named &n : names)
        if (wanted.compare(QLatin1String(n.pwg), Qt::CaseInsensitive) == 0 || wanted == QStringView(n.japanese))
            return n.code;
    return std::nullopt;
}
