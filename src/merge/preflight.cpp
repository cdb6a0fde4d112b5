/*
 * Reads the data file record by record, fills in a scratch copy of the layout's text boxes for
 * each chosen one, and turns what went wrong into findings. RunPreflight takes the field faults
 * from ExpandTextBoxes and the overruns from TextBoxPastPageTw, which has to measure a box after
 * its text is filled in. Findings stand in the order the records were read; a read fault or an
 * empty range comes last. FindingText and stopsPrinting work on the findings afterwards.
 */
#include "preflight.h"

#include "field_expansion.h"
#include "text_render.h"
#include "turned_text.h"

#include <QRect>
#include <algorithm>

namespace merge {

QString FindingText(const Finding &f)
{
    // Record 0 stands for the whole batch and gets no prefix.
    const QString at = f.record > 0 ? QStringLiteral("record %1: ").arg(f.record) : QString();
    switch (f.kind) {
    case Finding::Kind::DataFault:
        return QStringLiteral("error: ") + DataErrorText(f.dataError);
    case Finding::Kind::NoRecords:
        return QStringLiteral("error: no record of the data file is in the chosen range");
    case Finding::Kind::UnknownColumn:
        return QStringLiteral("error: the field ${%1} names no column of the data file").arg(f.name);
    case Finding::Kind::BadFormat:
        return QStringLiteral("warning: %1the field ${%2} cannot be applied").arg(at, f.name);
    case Finding::Kind::EmptyField:
        return QStringLiteral("warning: %1%2 is empty").arg(at, f.name);
    case Finding::Kind::OffThePaper:
        return QStringLiteral("warning: %1text box %2 runs %3 mm past the edge of the paper")
            .arg(at)
            .arg(f.textBox)
            .arg(f.pastMm, 0, 'f', 1);
    }
    return {};
}

bool PreflightResult::stopsPrinting() const
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return f.stopsPrinting(); });
}

double TextBoxPastPageTw(const TextBox &box, QSize pageTw, const units::PixelScale &screen)
{
    QRectF rect;
    // Whole turns, such as 0, 360 or -360, are measured as upright text. Other angles take the
    // rectangle of the turned picture, whose pixels are scaled to twips.
    if (box.rotationAngle % 360 == 0) {
        rect = QRectF(QPointF(box.leftTw, box.topTw), QSizeF(TextBoxSizeTw(box, screen)));
    } else {
        const TurnedPlacement p = PlaceTurnedText(box, box.rotationAngle, screen);
        rect = QRectF(p.pictureLeftTw, p.pictureTopTw, double(p.pictureSizePx.width()) * screen.tppX,
                      double(p.pictureSizePx.height()) * screen.tppY);
    }
    if (rect.isEmpty())
        return 0;
    // The worst edge counts, not the sum: 30 twips past the left and 100 past the right give 100.
    // The 0.0 keeps a box well inside the page from giving a negative result.
    return std::max({0.0, -rect.left(), -rect.top(), rect.right() - pageTw.width(), rect.bottom() - pageTw.height()});
}

PreflightResult RunPreflight(const Document &layout, const QString &dataPath, const RecordRange &range,
                             QSize pageTw, const units::PixelScale &screen, const PreflightProgress &goOn)
{
    PreflightResult result;
    DataFileReader reader(dataPath);
    const auto fault = [&]() {
        Finding f;
        f.kind = Finding::Kind::DataFault;
        f.dataError = reader.error();
        result.findings.append(f);
    };
    if (reader.error()) {
        fault();
        return result;
    }
    MergeRecord record(reader.columns());
    FieldReport batch;  // names reported once for the whole batch
    Document page;
    DataRecord row;
    // Ends once the last wanted record is read: for "1-20,25" nothing after record 25 is asked
    // for, so a fault further on cannot fail the check.
    while (row.number < range.last()) {
        // Asked before each read, so records outside the range count towards the progress too, and
        // a cancel takes effect between records.
        if (goOn && !goOn(result.fileRecords)) {
            result.cancelled = true;
            return result;
        }
        if (!reader.next(row))
            break;
        ++result.fileRecords;
        if (!range.contains(row.number))
            continue;
        ++result.records;
        record.setValues(row.values, row.number);
        FieldReport report;
        // ExpandTextBoxes works in place, so the boxes are taken afresh from the layout; otherwise
        // the second record would find the first one's values where the fields were.
        page.textBoxes = layout.textBoxes;
        ExpandTextBoxes(page, record, &report);
        // A column missing from the file is missing for the whole batch, so it is listed once,
        // with record 0.
        for (const QString &name : std::as_const(report.unknownColumns)) {
            if (!batch.unknownColumns.contains(name)) {
                batch.unknownColumns.append(name);
                result.findings.append({Finding::Kind::UnknownColumn, 0, 0, name});
            }
        }
        // Listed with the first record that showed it; later records with the same name add
        // nothing.
        for (const QString &name : std::as_const(report.badFormats)) {
            if (!batch.badFormats.contains(name)) {
                batch.badFormats.append(name);
                result.findings.append({Finding::Kind::BadFormat, row.number, 0, name});
            }
        }
        for (const QString &name : std::as_const(report.emptyFields))
            result.findings.append({Finding::Kind::EmptyField, row.number, 0, name});
        for (int i = 0; i < page.textBoxes.size(); ++i) {
            // The layout's caption is asked, since the filled-in one has lost its fields. A box
            // without fields is the same for each record and would repeat its finding every time.
            if (!HasFields(layout.textBoxes.at(i).caption))
                continue;
            if (const double pastTw = TextBoxPastPageTw(page.textBoxes.at(i), pageTw, screen); pastTw > 0)
                result.findings.append({Finding::Kind::OffThePaper, row.number, i + 1, {}, pastTw / units::kTwipsPerMm});
        }
    }
    // The loop ends in the same way at the end of the file and on a read fault; the error tells
    // them apart. It is tested first, so a fault before any chosen record is not reported as an
    // empty range.
    if (reader.error())
        fault();
    else if (result.records == 0)
        result.findings.append({Finding::Kind::NoRecords});
    return result;
}

}  // namespace merge
