#include "pdf_media_box.h"

#include <QRegularExpression>

bool SetExactMediaBox(QByteArray &pdf, QSizeF exactPt)
{
    static const QByteArray opening = QByteArrayLiteral("/MediaBox [0 0 ");
    static const QRegularExpression sizes(QStringLiteral(R"(^([0-9]+(?:\.[0-9]+)?) ([0-9]+(?:\.[0-9]+)?)\]$)"));
    bool changed = false;
    // The page's bytes are searched as they are: a raster page runs to
    // megabytes, and only its few boxes are looked at as text.
    for (qsizetype at = pdf.indexOf(opening); at >= 0; at = pdf.indexOf(opening, at + 1)) {
        const qsizetype close = pdf.indexOf(']', at);
        if (close < 0)
            break;
        const QString numbers = QString::fromLatin1(pdf.mid(at + opening.size(), close + 1 - at - opening.size()));
        const QRegularExpressionMatch m = sizes.match(numbers);
        if (!m.hasMatch())
            continue;
        // The drawing's top edge is at the written height (Qt draws from it down).
        const double top = m.captured(2).toDouble();
        const QString box = QStringLiteral("0 %1 %2 %3")
                                .arg(top - exactPt.height(), 0, 'f', 4)
                                .arg(exactPt.width(), 0, 'f', 4)
                                .arg(QString::number(top, 'g', 10));
        const qsizetype first = at + qsizetype(sizeof("/MediaBox [") - 1);
        const qsizetype room = close - first;
        if (box.size() > room)
            return false;
        pdf.replace(first, room, box.leftJustified(room, QLatin1Char(' ')).toLatin1());
        changed = true;
    }
    return changed;
}
