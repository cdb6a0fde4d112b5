/*
 * Handles the command line calls that end without a window: help, version and the two conversions
 * between overlay data files and JSON. RunOverlayCli scans the arguments, answers the simple
 * options at once and hands a conversion's two paths to OverlayToJson or OverlayFromJson. Both
 * conversions pass through an OverlayRecords value: one side fills it, the other writes it out,
 * and the output is not touched until the input has been read in full. Failures travel back as one
 * line on the err stream plus false, which becomes exit status 1.
 */
#include "overlay_cli.h"

#include "overlay_file.h"
#include "overlay_json.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kVersionLine[] = "ペロリン Ver 6.04\n";

constexpr char kUsage[] =
    "usage: pelorin [FILE...]\n"
    "       pelorin --to-json IN.sht OUT.json\n"
    "       pelorin --from-json IN.json OUT.sht\n"
    "       pelorin --pdf OUT.pdf [PRINT OPTIONS] LAYOUT.sht\n"
    "       pelorin --print QUEUE [--copies N] [PRINT OPTIONS] LAYOUT.sht\n"
    "       pelorin --check --data FILE.csv [--records RANGE] [PRINT OPTIONS] LAYOUT.sht\n"
    "       pelorin --calibration-sheet OUT.pdf [SHEET OPTIONS]\n"
    "       pelorin --calibrate SCAN.png --profile NAME [SHEET OPTIONS]\n"
    "       pelorin --help | --version\n"
    "\n"
    "Without options the program opens its window with the overlay data file\n"
    "(.sht) and the form images (.png, .jpg, .bmp, .gif, .pdf) named by FILE;\n"
    "a name with blanks may be given unquoted.\n"
    "\n"
    "  --to-json IN.sht OUT.json    write the overlay data file as JSON\n"
    "                               (OUT.json \"-\" is standard output)\n"
    "  --from-json IN.json OUT.sht  write the JSON back as an overlay data file\n"
    "  --pdf OUT.pdf                print the layout into a PDF file\n"
    "  --print QUEUE                print the layout on a CUPS queue\n"
    "  PRINT OPTIONS:\n"
    "    --form IMAGE               the form image (png, jpg, bmp, gif), or a page\n"
    "                               of a PDF file: FILE.pdf[:PAGE] (page 1 default)\n"
    "    --with-form                print the form image under the items\n"
    "    --shift X,Y                move the print X mm right and Y mm down\n"
    "                               (default: the shift set in the print dialog)\n"
    "    --paper CODE               paper code: 9 A4 (default), 13 JIS B5, ...\n"
    "                               or a Japanese size by its name: jpn_hagaki_100x148mm\n"
    "                               (はがき), jpn_oufuku_148x200mm (往復はがき),\n"
    "                               jpn_chou3_120x235mm (長形3号), jpn_chou4_90x205mm\n"
    "                               (長形4号), jpn_kaku2_240x332mm (角形2号),\n"
    "                               jpn_you4_105x235mm (洋形4号)\n"
    "    --landscape                landscape page\n"
    "    --copies N                 copies, 1 to 999 (--print only)\n"
    "    --profile NAME|none        print through the calibration profile NAME, or\n"
    "                               none (--print default: the queue's profile for\n"
    "                               its tray, paper and orientation, if there is one)\n"
    "    --data FILE.csv            print a page for each record of a CSV or TSV\n"
    "                               file (header row: the column names; UTF-8 or\n"
    "                               Shift_JIS), ${COLUMN} in the text filled in;\n"
    "                               one PDF file or one print job\n"
    "    --records RANGE            only these records, such as 1-20,25 or 37-\n"
    "  --check, --dry-run           list what the records would print wrong, one\n"
    "                               line each, and print nothing: fields naming no\n"
    "                               column, empty fields, text past the paper's edge\n"
    "  --calibration-sheet OUT.pdf  write the calibration sheet, to print unscaled\n"
    "  --calibrate SCAN.png         fit the printer's map from a scan of the printed\n"
    "                               sheet on a dark background, print the map and\n"
    "                               its residuals, save it as profile NAME; exits 1\n"
    "                               and saves nothing when the fit is refused\n"
    "  SHEET OPTIONS:\n"
    "    --paper CODE, --landscape  the sheet's paper and orientation\n"
    "    --queue QUEUE [--tray T]   the printer and tray the sheet is for: the\n"
    "                               profile is then used for their jobs\n"
    "  --help                       show this text and exit\n"
    "  --version                    show the version and exit\n"
    "\n"
    "Conversions and prints need no display. They exit with 0 on success, 1\n"
    "when the work fails (one line on standard error) and 2 for wrong arguments.\n"
    "--check exits with 1 when it lists anything. A batch whose data file is\n"
    "faulty or whose fields name no column prints nothing and exits with 1.\n"
    "--print also exits with\n"
    "  3  the queue took the job but keeps it: it is stopped or holds new jobs\n"
    "     (\"job N is waiting: queue Q is stopped (paused)\" on standard output)\n"
    "  4  the queue accepts no jobs; nothing was sent\n"
    "  5  the print server cannot be reached; nothing was sent\n";

// Shown when a conversion option is not the first argument or does not have exactly two paths.
constexpr char kConversionUsage[] =
    "usage: pelorin --to-json IN.sht OUT.json\n"
    "       pelorin --from-json IN.json OUT.sht\n";

// The result doubles as the exit status for --help and --version. The caller that reports wrong
// arguments ignores it and returns 2.
int printTo(std::FILE *stream, const char *text)
{
    std::fputs(text, stream);
    // The result of fputs need not be tested: a failed write leaves the stream's error flag set
    // for ferror. The flush brings out errors that buffering would hide until exit, such as a full
    // disk.
    return std::fflush(stream) == 0 && !std::ferror(stream) ? 0 : 1;
}

// A single dash does not count, so "-x" passes as a plain argument, while "--" alone does count.
bool startsWithDashes(const char *arg) { return std::strncmp(arg, "--", 2) == 0; }

// Gives the reason that follows "cannot write FILE: ". Only CannotWrite uses the error text passed
// in; the other failures come from the data, not from the file system, and have fixed wording.
QString describe(overlay::WriteStatus s, const QString &error)
{
    switch (s) {
    case overlay::WriteStatus::Saved: return {};
    case overlay::WriteStatus::TooManyTextBoxes: return QStringLiteral("more than 22767 text boxes");
    case overlay::WriteStatus::ValueOutOfRange: return QStringLiteral("a value does not fit its field");
    case overlay::WriteStatus::CannotWrite: return error;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new status is not handled.
    return {};
}

}  // namespace

bool OverlayToJson(const QString &inPath, const QString &outPath, QTextStream &err)
{
    overlay::OverlayRecords records;
    // The family is looked at before the status, because a text file needs a second reader whose
    // result replaces this one.
    overlay::ReadResult r = overlay::ReadRecordsFile(inPath, &records);
    if (r.family == overlay::Family::Text) {
        // Text files of the earliest versions go through the model, as the
        // program would read and save them.
        Document doc;
        r = overlay::ReadOverlayFile(inPath, doc);
        // The records are built only after a successful read. A failed one skips this and is
        // reported by the switch below, with the same messages as for the other families.
        if (r.status == overlay::ReadStatus::Read && overlay::BuildRecords(doc, &records) != overlay::WriteStatus::Saved) {
            err << "pelorin: " << inPath << ": a value does not fit the current file format\n";
            return false;
        }
    }
    // Past this switch the records are complete, whichever reader filled them.
    switch (r.status) {
    case overlay::ReadStatus::Read: break;
    case overlay::ReadStatus::CannotOpen:
        err << "pelorin: cannot read " << inPath << ": " << r.error << '\n';
        return false;
    case overlay::ReadStatus::Refused:
        err << "pelorin: " << inPath << ": ZarFile overlay files are no longer supported\n";
        return false;
    case overlay::ReadStatus::Damaged:
        err << "pelorin: " << inPath << ": not a complete overlay data file\n";
        return false;
    }

    const QByteArray json = overlay::RecordsToJson(records);
    // Only the exact text "-" means standard output; a file of that name can still be written as
    // "./-".
    if (outPath == QLatin1String("-")) {
        // A short write and a failed flush both count as failure, since fwrite may only have
        // filled the buffer.
        if (std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout) != std::size_t(json.size())
            || std::fflush(stdout) != 0) {
            err << "pelorin: cannot write to standard output\n";
            return false;
        }
        return true;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure at any
    // step leaves an existing OUT.json as it was.
    QSaveFile out(outPath);
    // The steps stop at the first failure, so errorString still describes the one that failed.
    // Without the commit nothing would appear under outPath.
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit()) {
        err << "pelorin: cannot write " << outPath << ": " << out.errorString() << '\n';
        return false;
    }
    return true;
}

bool OverlayFromJson(const QString &inPath, const QString &outPath, QTextStream &err)
{
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        err << "pelorin: cannot read " << inPath << ": " << in.errorString() << '\n';
        return false;
    }
    overlay::OverlayRecords records;
    QString error;
    // The parser supplies the message itself. Returning here keeps faulty JSON from replacing an
    // existing overlay file.
    if (!overlay::RecordsFromJson(in.readAll(), &records, &error)) {
        err << "pelorin: " << inPath << ": " << error << '\n';
        return false;
    }
    const overlay::WriteResult w = overlay::WriteRecordsFile(outPath, records);
    if (!w.ok()) {
        err << "pelorin: cannot write " << outPath << ": " << describe(w.status, w.error) << '\n';
        return false;
    }
    return true;
}

std::optional<int> RunOverlayCli(int argc, char **argv)
{
    // The first option decides; the arguments after a conversion are its paths.
    bool conversion = false;
    // Starts at 1 to pass over the program's name. With no arguments, or only file names, the loop
    // finds nothing and the window opens.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // File names are skipped, not treated as the end of the options: "a.sht --help" still
        // prints the help.
        if (!startsWithDashes(arg))
            continue;
        if (std::strcmp(arg, "--help") == 0)
            return printTo(stdout, kUsage);
        if (std::strcmp(arg, "--version") == 0)
            return printTo(stdout, kVersionLine);
        if (std::strcmp(arg, "--to-json") == 0 || std::strcmp(arg, "--from-json") == 0) {
            // A conversion must come first: in "a.sht --to-json b.sht c.json" it stands at 2, so
            // the usage is printed and the status is 2.
            if (i != 1) {
                printTo(stderr, kConversionUsage);
                return 2;
            }
            conversion = true;
            // Later arguments are paths even if they begin with dashes: in "--to-json a.sht
            // --help" the output file is named "--help".
            break;
        }
        std::fprintf(stderr, "pelorin: unknown option %s (pelorin --help lists the options)\n", arg);
        std::fflush(stderr);
        return 2;
    }
    if (!conversion)
        return std::nullopt;

    // Reading argv[1] is valid because conversion is set only when i is 1, and it then holds one
    // of the two option names.
    const bool toJson = std::strcmp(argv[1], "--to-json") == 0;
    // Created only for a conversion. Qt allows one application object at a time, so the early
    // return above must leave none behind for the window's own. The paths are then taken from
    // arguments(), which decodes them to QString.
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    // Four are the program's name, the option and the two paths.
    if (args.size() != 4) {
        err << kConversionUsage;
        return 2;
    }
    const bool ok = toJson ? OverlayToJson(args.at(2), args.at(3), err) : OverlayFromJson(args.at(2), args.at(3), err);
    return ok ? 0 : 1;
}
