#include "pdf_media_box.h"

#include <QRegularExpression>

bool SetExactMediaBox(QByteArray &pdf, QSizeF exactPt)
{
    static const QRegularExpression box(
        QStringLiteral(R"(/MediaBox \[0 0 ([0-9]+(?:\.[0-9]+)?) ([0-9]+(?:\.[0-9]+)?)\])"));
    // Latin-1 keeps one character per byte, so offsets carry over.
    const QString text = QString::fromLatin1(pdf);
    bool changed = false;
    QRegularExpressionMatchIterator it = box.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The drawing's top edge is at the written height (Qt draws from it down).
        const double top = m.captured(2).toDouble();
        const QString numbers = QStringLiteral("0 %1 %2 %3")
                                    .arg(top - exactPt.height(), 0, 'f', 4)
                                    .arg(exactPt.width(), 0, 'f', 4)
                                    .arg(QString::number(top, 'g', 10));
        const qsizetype room = m.capturedLength(0) - qsizetype(sizeof("/MediaBox []") - 1);
        if (numbers.size() > room)
            return false;
        const QByteArray replacement =
            QByteArrayLiteral("/MediaBox [") + numbers.leftJustified(room, QLatin1Char(' ')).toLatin1() + ']';
        pdf.replace(m.capturedStart(0), m.capturedLength(0), replacement);
        changed = true;
    }
    return changed;
}
