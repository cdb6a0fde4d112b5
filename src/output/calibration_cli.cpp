/*
 * Runs the two calibration commands without a window. The arguments are parsed into one request,
 * and the queue, if named, is looked up before either command does its work. The sheet command
 * then writes a PDF and ends. The scan command fits a map to the picture, prints it, and only for
 * an accepted fit loads the stored profiles, puts the new one among them and saves the whole set.
 * Each failure returns at once, so the save comes last and nothing is stored before it.
 */
#include "calibration_cli.h"

#include "calibration_profiles.h"
#include "calibration_sheet.h"
#include "calibration_sheet_pdf.h"
#include "cups_queue.h"
#include "paper_names.h"
#include "sheet_scan.h"

#include <QDateTime>
#include <QImageReader>
#include <QTextStream>
#include <cmath>
#include <optional>

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

struct Request {
    bool sheet = false;
    QString target;   // the PDF to write or the scan to read
    QString profile;
    int paper = 9;
    bool landscape = false;
    QString queue, tray;
};

// Walks the arguments once and fills req, returning an error text or an empty string on success.
// Rules that join two options are checked after the loop, so the options may come in any order.
QString parse(const QStringList &args, Request &req)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Takes the next argument as the option's value and moves i past it, so the loop doesn't
        // read it again as an option. An argument starting with "--" is not taken: in "--profile
        // --landscape" the name counts as missing.
        const auto value = [&](QString *out) {
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
                return false;
            *out = args.at(++i);
            return true;
        };
        QString v;
        if (a == QLatin1String("--calibration-sheet") || a == QLatin1String("--calibrate")) {
            // A filled target means a command was already given. With "--calibration-sheet a.pdf
            // --calibrate b.png" the second finds "a.pdf" here and is refused.
            if (!req.target.isEmpty())
                return QStringLiteral("one of --calibration-sheet and --calibrate, once");
            // Set before the value is read, because the error text below depends on which command
            // it is.
            req.sheet = a == QLatin1String("--calibration-sheet");
            if (!value(&req.target))
                return req.sheet ? QStringLiteral("--calibration-sheet needs an output file")
                                 : QStringLiteral("--calibrate needs a scan of the printed sheet");
        } else if (a == QLatin1String("--profile")) {
            if (!value(&req.profile) || req.profile == QLatin1String("none"))
                return QStringLiteral("--profile needs a name for the calibration profile");
        } else if (a == QLatin1String("--paper")) {
            bool ok = false;
            // ok stays false when the value is missing, and toInt clears it for text that is no
            // number, so one test below covers both as well as an unknown code.
            req.paper = value(&v) ? v.toInt(&ok) : 0;
            // Later code dereferences PaperSizePt for this paper without a test and relies on this
            // check.
            if (!ok || !PaperSizePt(req.paper))
                return QStringLiteral("--paper takes a paper code such as 9 (A4) or 13 (JIS B5)");
        } else if (a == QLatin1String("--landscape")) {
            req.landscape = true;
        } else if (a == QLatin1String("--queue")) {
            if (!value(&req.queue))
                return QStringLiteral("--queue needs a printer queue's name");
        } else if (a == QLatin1String("--tray")) {
            if (!value(&req.tray))
                return QStringLiteral("--tray needs a tray keyword");
        } else {
            return QStringLiteral("unknown option %1").arg(a);
        }
    }
    if (!req.sheet && req.profile.isEmpty())
        return QStringLiteral("--calibrate needs --profile NAME");
    if (!req.tray.isEmpty() && req.queue.isEmpty())
        return QStringLiteral("--tray needs --queue");
    return {};
}

// The paper as the page lies, in points and in millimetres.
QSizeF paperPt(const Request &req)
{
    // The size from the table is upright; landscape swaps the sides, so 595 x 842 pt becomes 842 x
    // 595 pt. The scan is measured against this lying size, while the PDF writer takes the upright
    // size and a landscape flag.
    const QSizeF pt = *PaperSizePt(req.paper);
    return req.landscape ? pt.transposed() : pt;
}

// The reason printed for a scan that gave no usable map; empty for a fitted one, which the caller
// doesn't ask about.
QString refusal(const SheetScan &scan)
{
    switch (scan.status) {
    case SheetScan::Status::NoPaper:
        return QStringLiteral("no sheet of that paper found against a dark background");
    case SheetScan::Status::MarksMissing:
        return QStringLiteral("marks of the sheet are missing or could not be found (%1 of %2 found)")
            .arg(scan.marks.size()).arg(scan.marksExpected);
    case SheetScan::Status::ResidualTooLarge:
        return QStringLiteral("the marks do not agree on one map: a mark lies %1 mm off, more than %2 mm")
            .arg(scan.fit.maxMm, 0, 'f', 3).arg(kMaxResidualMm);
    case SheetScan::Status::Implausible:
        return QStringLiteral("the map found moves, stretches or turns the page far more than a printer does");
    case SheetScan::Status::Fitted: break;
    }
    return {};
}

// Prints the map as its two equations, then the same map as offset, scale and turn, then how well
// the marks agree.
void describe(const MapFit &fit, QTextStream &out)
{
    const AffineMap &m = fit.map;
    // A term after the first with its sign apart: "+ 0.320", "- 0.004938".
    const auto term = [](double v, int decimals) {
        // The sign is taken from the finished text and not from v, so that sign and digits come
        // from the same rounding.
        const QString shown = MapFigure(v, decimals);
        return shown.startsWith(QLatin1Char('-')) ? QStringLiteral("- ") + shown.mid(1) : QStringLiteral("+ ") + shown;
    };
    out << QStringLiteral("map: x' = %1 x %2 y %3 mm, y' = %4 x %5 y %6 mm\n")
               .arg(MapFigure(m.a, 6), term(m.b, 6), term(m.c, 3), MapFigure(m.d, 6), term(m.e, 6), term(m.f, 3));
    // The x scale is the length of the vector (a, d), which is where one millimetre along x ends
    // up; (b, e) gives the same for y. With a = 1.002 and d = 0.001 the x scale is about 1.00200
    // and the turn about 0.057 degrees.
    const double scaleX = std::hypot(m.a, m.d), scaleY = std::hypot(m.b, m.e);
    const double turn = std::atan2(m.d, m.a) * 180 / M_PI;
    out << QStringLiteral("offset %1, %2 mm; scale x %3, y %4; turned %5 degrees\n")
               .arg(MapFigure(m.c, 3), MapFigure(m.f, 3), MapFigure(scaleX, 5), MapFigure(scaleY, 5),
                    MapFigure(turn, 3));
    out << QStringLiteral("residuals over %1 marks: rms %2 mm, largest %3 mm\n")
               .arg(fit.residualsMm.size()).arg(fit.rmsMm, 0, 'f', 3).arg(fit.maxMm, 0, 'f', 3);
}

}  // namespace

bool IsCalibrationCommand(const QStringList &args)
{
    // Searches the whole list, so the command need not be the first argument.
    return args.contains(QStringLiteral("--calibration-sheet")) || args.contains(QStringLiteral("--calibrate"));
}

int CalibrateFromArguments(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Request req;
    if (const QString problem = parse(args, req); !problem.isEmpty()) {
        err << "pelorin: " << problem << " (pelorin --help lists the options)\n";
        return 2;
    }
    // The key ties the profile to its paper source. Without --queue its queue stays empty, and
    // forJob never picks such a profile for a job; it can be found by name only.
    ProfileKey key;
    key.paperCode = req.paper;
    key.orientation = req.landscape ? 2 : 1;
    if (!req.queue.isEmpty()) {
        const std::optional<QueueDescription> queue = DescribeQueue(req.queue);
        if (!queue) {
            err << "pelorin: no printer queue named " << req.queue << '\n';
            return 1;
        }
        // The name and model come from the queue's description, because forJob compares both
        // exactly with those of a job.
        key.queue = queue->name;
        key.makeModel = queue->makeModel;
        key.tray = req.tray;
        // A tray the queue doesn't list is refused here, before a sheet is written or a profile is
        // saved for it.
        if (!req.tray.isEmpty() && std::none_of(queue->trays.begin(), queue->trays.end(),
                                                [&](const QueueChoice &t) { return t.keyword == req.tray; })) {
            err << "pelorin: queue " << req.queue << " has no tray " << req.tray << '\n';
            return 1;
        }
    }
    if (req.sheet) {
        const SheetLabel label{key.queue, req.tray,
                               PaperName(req.paper) + (req.landscape ? QStringLiteral(" 横") : QString()),
                               QDate::currentDate().toString(Qt::ISODate)};
        if (const PrintResult written = WriteCalibrationSheetPdf(req.target, *PaperSizePt(req.paper), req.landscape, label);
            !written.ok()) {
            err << "pelorin: cannot write " << req.target << ": "
                << (written.error.isEmpty() ? QStringLiteral("the page could not be made") : written.error) << '\n';
            return 1;
        }
        return 0;
    }

    QImageReader reader(req.target);
    const QImage scan = reader.read();
    if (scan.isNull()) {
        err << "pelorin: cannot read the scan " << req.target << ": " << reader.errorString() << '\n';
        return 1;
    }
    const SheetScan read = ReadSheetScan(scan, paperPt(req) * kMmPerPoint);
    // Printed before the verdict, so a refused fit still shows its figures when there are
    // residuals to show.
    if (!read.fit.residualsMm.isEmpty())
        describe(read.fit, out);
    if (!read.ok()) {
        err << "pelorin: calibration refused, nothing saved: " << refusal(read) << '\n';
        return 1;
    }
    CalibrationProfiles profiles;
    const QString path = CalibrationProfiles::DefaultPath();
    // Only a damaged file stops the run. A missing one is the normal first use and leaves an empty
    // set. Going on after damage would save a file holding the new profile alone, in place of all
    // that was there.
    if (const CalibrationProfiles::Load load = profiles.load(path);
        load.status == CalibrationProfiles::LoadStatus::Damaged) {
        err << "pelorin: cannot read the calibration profiles in " << path << ": " << load.error
            << "; mend or remove the file, nothing saved\n";
        return 1;
    }
    CalibrationProfile profile;
    profile.name = req.profile;
    profile.key = key;
    profile.map = read.fit.map;
    // The largest residual is kept, not the rms.
    profile.residualMm = read.fit.maxMm;
    profile.made = QDateTime::currentDateTimeUtc();
    // Goes into the loaded set, since save writes the complete set and not just this profile.
    profiles.put(profile);
    QString error;
    if (!profiles.save(path, &error)) {
        err << "pelorin: cannot save the calibration profile in " << path << ": " << error << '\n';
        return 1;
    }
    out << "saved profile " << req.profile << " in " << path << '\n';
    return 0;
}
