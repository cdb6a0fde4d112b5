#include "print_cli.h"


#include "calibration_cli.h"
#include "calibration_profiles.h"
#include "cups_queue.h"
#include "font_substitutions.h"
#include "image_file.h"
#include "merge_pages.h"
#include "overlay_file.h"
#include "paper_names.h"
#include "preflight.h"
#include "pdf_page_render.h"
#include "print_job.h"
#include "print_shift.h"
#include "settings.h"
#include "vertical_text.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <clocale>
#include <cstring>
#include <memory>

namespace {

struct CliRequest {
    bool toQueue = false;
    QString target;          // the PDF file or the queue
    QString layout;
    QString form;
    bool withForm = false;
    std::optional<PrintShift> shift;
    std::optional<int> paper;
    bool landscape = false;
    std::optional<int> copies;
    QString profile;         // empty: the queue's own; "none": no profile
    QString data;            // the data file of a batch: a page per record
    merge::RecordRange records;
    bool check = false;      // list what the batch would print wrong, print nothing
};

// Parses the arguments after the program name; an error text when they are wrong.
QString parse(const QStringList &args, CliRequest &req)
{
    const bool printing = !args.isEmpty() && (args.at(0) == QLatin1String("--pdf") || args.at(0) == QLatin1String("--print"));
    if (printing && args.size() < 2)
        return QStringLiteral("missing arguments");
    req.toQueue = printing && args.at(0) == QLatin1String("--print");
    req.target = printing ? args.at(1) : QString();
    bool hasRecords = false;
    for (int i = printing ? 2 : 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const auto value = [&](QString *out) {
            if (i + 1 >= args.size())
                return false;
            *out = args.at(++i);
            return true;
        };
        QString v;
        if (a == QLatin1String("--with-form")) {
            req.withForm = true;
        } else if (a == QLatin1String("--landscape")) {
            req.landscape = true;
        } else if (a == QLatin1String("--form")) {
            if (!value(&req.form))
                return QStringLiteral("--form needs an image file");
        } else if (a == QLatin1String("--shift")) {
            if (!value(&v))
                return QStringLiteral("--shift needs X,Y in mm");
            const QStringList xy = v.split(',');
            bool okX = false, okY = false;
            const double x = xy.size() == 2 ? xy.at(0).toDouble(&okX) : 0;
            const double y = xy.size() == 2 ? xy.at(1).toDouble(&okY) : 0;
            if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y) || std::abs(x) > print_shift::kLimitMm
                || std::abs(y) > print_shift::kLimitMm)
                return QStringLiteral("--shift takes X,Y in mm, each within ±%1").arg(print_shift::kLimitMm);
            req.shift = PrintShift{x, y};
        } else if (a == QLatin1String("--paper")) {
            bool ok = false;
            int code = value(&v) ? v.toInt(&ok) : 0;
            if (const std::optional<int> named = ok ? std::nullopt : PaperCodeForName(v)) {
                code = *named;
                ok = true;
            }
            if (!ok || !PaperSizePt(code))
                return QStringLiteral("--paper takes a paper code such as 9 (A4) or 13 (JIS B5), or a Japanese "
                                      "size by name such as jpn_hagaki_100x148mm or はがき");
            req.paper = code;
        } else if (a == QLatin1String("--profile")) {
            if (!value(&req.profile) || req.profile.isEmpty())
                return QStringLiteral("--profile needs a calibration profile's name, or none");
        } else if (a == QLatin1String("--copies") && req.toQueue) {
            bool ok = false;
            const int n = value(&v) ? v.toInt(&ok) : 0;
            if (!ok || n < 1 || n > 999)
                return QStringLiteral("--copies takes a number from 1 to 999");
            req.copies = n;
        } else if (a == QLatin1String("--check") || a == QLatin1String("--dry-run")) {
            req.check = true;
        } else if (a == QLatin1String("--data")) {
            if (!value(&req.data))
                return QStringLiteral("--data needs a CSV or TSV file");
        } else if (a == QLatin1String("--records")) {
            const std::optional<merge::RecordRange> range = value(&v) ? merge::RecordRange::parse(v) : std::nullopt;
            if (!range)
                return QStringLiteral("--records takes record numbers and spans such as 1-20,25 or 37-");
            req.records = *range;
            hasRecords = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option %1").arg(a);
        } else if (req.layout.isEmpty()) {
            req.layout = a;
        } else {
            return QStringLiteral("one layout file only");
        }
    }
    if (hasRecords && req.data.isEmpty())
        return QStringLiteral("--records needs --data FILE");
    if (req.check && req.data.isEmpty())
        return QStringLiteral("--check needs --data FILE");
    if (printing && (req.target.isEmpty() || req.target.startsWith(QLatin1String("--"))))
        return req.toQueue ? QStringLiteral("--print needs a queue name") : QStringLiteral("--pdf needs an output file");
    if (req.layout.isEmpty())
        return QStringLiteral("missing the layout file (.sht)");
    if (req.withForm && req.form.isEmpty())
        return QStringLiteral("--with-form needs --form IMAGE");
    return {};
}

// The form named by --form: an image file, or a page of a PDF file given
// as FILE.pdf:PAGE (page 1 without it). A path may hold ':' itself, so only
// digits after a name ending in .pdf are read as the page.
struct FormArgument {
    QString path;
    QString pdfPage;  // empty: not a PDF
};

FormArgument formArgument(const QString &value)
{
    static const QRegularExpression withPage(QStringLiteral("^(.+\\.pdf):(\\d+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = withPage.match(value); m.hasMatch())
        return {m.captured(1), m.captured(2)};
    const bool pdf = QFileInfo(value).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    return {value, pdf ? QStringLiteral("1") : QString()};
}

// Has the page rendered by the converter beside the program and keeps it
// as a picture in `folder`; the picture's path, or an error text.
QString pdfPagePicture(const FormArgument &form, const QString &folder, QString *picturePath)
{
    PdfPageRequest request;
    request.converter = PageliftBesideProgram();
    request.workFolder = folder;
    request.pdfPath = form.path;
    request.pageText = form.pdfPage;
    const PdfPageResult page = RenderPdfPage(request);
    if (!page.ok())
        return PdfPageMessage(page, request.converter).replace(QLatin1Char('\n'), QLatin1Char(' '));
    *picturePath = QDir(folder).filePath(QStringLiteral("form.bmp"));
    if (!imaging::SaveBmp24(*picturePath, page.page))
        return QStringLiteral("no room for the form image in %1").arg(folder);
    return {};
}

}  // namespace

namespace {

// The statuses beyond 0, 1 and 2, for scripts to tell apart (see the usage text).
constexpr int kExitWaiting = 3;   // the queue took the job, but it is stopped or holding jobs
constexpr int kExitRefused = 4;   // the queue accepts no jobs: nothing was sent
constexpr int kExitNoServer = 5;  // the print server did not answer: nothing was sent

QString unreachable(const QueueState &state)
{
    QString line = QStringLiteral("cannot reach the print server at %1").arg(PrintServerAddress());
    if (!state.serverError.isEmpty())
        line += QStringLiteral(" (%1)").arg(state.serverError);
    return line;
}

// " (paused: Out of paper)": the reasons and the administrator's words, as far as there are any.
QString stateDetail(const QStringList &reasons, const QString &message)
{
    QString detail = reasons.join(QStringLiteral(", "));
    if (!message.isEmpty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral(": ")) + message;
    return detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail);
}

QString whyWaiting(const QueueState &state)
{
    return (state.stopped ? QStringLiteral("is stopped") : QStringLiteral("is holding new jobs"))
           + stateDetail(state.reasonsBesideTheWait(), state.message);
}

// "it offers A4 (--paper 9), Letter (--paper 1), Custom 1": the queue's sizes as the user may ask for them.
QString sizesOnOffer(const QueueDescription &queue)
{
    QStringList sizes;
    for (const QueueMedia &m : queue.media)
        sizes.append(m.paperCode > 0 ? QStringLiteral("%1 (--paper %2)").arg(m.text).arg(m.paperCode) : m.text);
    return sizes.isEmpty() ? QStringLiteral("it offers no paper sizes")
                           : QStringLiteral("it offers ") + sizes.join(QStringLiteral(", "));
}

}  // namespace

bool IsPrintCommand(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pdf") == 0 || std::strcmp(argv[i], "--print") == 0
            || std::strcmp(argv[i], "--check") == 0 || std::strcmp(argv[i], "--dry-run") == 0
            || std::strcmp(argv[i], "--calibration-sheet") == 0 || std::strcmp(argv[i], "--calibrate") == 0)
            return true;
    return false;
}

namespace {

// The options in any order: --pdf FILE or --print QUEUE is moved to the front.
QStringList commandFirst(QStringList args)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) != QLatin1String("--pdf") && args.at(i) != QLatin1String("--print"))
            continue;
        QStringList command = args.mid(i, 2);
        args.remove(i, std::min<qsizetype>(2, args.size() - i));
        return command + args;
    }
    return args;
}

}  // namespace

int PrintFromArguments(const QStringList &args, QTextStream &out, QTextStream &err, const QString &settingsPath)
{
    CliRequest req;
    if (const QString problem = parse(commandFirst(args), req); !problem.isEmpty()) {
        err << "pelorin: " << problem << " (pelorin --help lists the options)\n";
        return 2;
    }

    Workspace ws;
    const overlay::ReadResult read = overlay::ReadOverlayFile(req.layout, ws.doc);
    if (read.status != overlay::ReadStatus::Read) {
        err << "pelorin: cannot read " << req.layout
            << (read.error.isEmpty() ? QStringLiteral(": not an overlay data file") : ": " + read.error) << '\n';
        return 1;
    }
    // The job and the PDF are named after the layout, as from the window.
    ws.doc.printDocName = DocNameForFile(req.layout);
    // A PDF page is rendered into a private folder that lasts until the page is made.
    const FormArgument form = formArgument(req.form);
    QString formPicture = form.path;
    QTemporaryDir formWork;
    if (!form.pdfPage.isEmpty() && QFileInfo(form.path).isFile()) {
        if (!formWork.isValid()) {
            err << "pelorin: no room for the form image\n";
            return 1;
        }
        if (const QString problem = pdfPagePicture(form, formWork.path(), &formPicture); !problem.isEmpty()) {
            err << "pelorin: " << problem << '\n';
            return 1;
        }
    } else if (!req.form.isEmpty() && !QFileInfo(form.path).isFile()) {
        err << "pelorin: cannot read the form image " << form.path << ": no such file\n";
        return 1;
    }

    const std::unique_ptr<Settings> settings =
        settingsPath.isEmpty() ? std::make_unique<Settings>() : std::make_unique<Settings>(settingsPath);
    // Vertical text is laid out as the user chose in the window.
    SetUprightDigitPairs(settings->startupBool(QStringLiteral("TateChuYoko")));
    ws.printShift = req.shift.value_or(
        PrintShift{print_shift::ReadMm(settings->startup("UserX")), print_shift::ReadMm(settings->startup("UserY"))});

    std::optional<QueueDescription> queue;
    if (req.toQueue) {
        queue = DescribeQueue(req.target);
        if (!queue) {
            // The server is asked only to tell a missing queue from a missing server.
            if (const QueueState state = ReadQueueState(req.target); state.reach == QueueState::Reach::NoServer) {
                err << "pelorin: " << unreachable(state) << '\n';
                return kExitNoServer;
            }
            err << "pelorin: no printer queue named " << req.target << '\n';
            return 1;
        }
        ws.printer.settings = StoredPrinterSettings(*settings, req.target).value_or(DefaultPrinterSettings(*queue));
    }
    PrinterSettings &ps = ws.printer.settings;
    if (req.paper)
        ps.dmPaperSize = *req.paper;
    if (!req.toQueue || req.landscape)
        ps.dmOrientation = req.landscape ? 2 : 1;
    if (req.copies)
        ps.dmCopies = *req.copies;
    if (queue && !MediaForPaper(*queue, ps.dmPaperSize)) {
        err << "pelorin: queue " << req.target << " has no " << PaperName(ps.dmPaperSize) << " paper; "
            << sizesOnOffer(*queue) << '\n';
        return 1;
    }
    ws.formImage.shown = !req.form.isEmpty();
    ws.formImage.path = formPicture;
    ws.printRun.PrintFormFlag = req.withForm;

    PrintPage page = PrintPageFor(ws, queue ? &*queue : nullptr);
    page.formRequired = req.withForm;
    // The calibration profiles are read only when one may be used: a
    // damaged file stops the print rather than letting it go out uncorrected.
    CalibrationProfiles profiles;
    const bool ownProfile = req.toQueue && req.profile.isEmpty();
    if (ownProfile || (!req.profile.isEmpty() && req.profile != QLatin1String("none"))) {
        const QString path = CalibrationProfiles::DefaultPath();
        const CalibrationProfiles::Load load = profiles.load(path);
        if (load.status == CalibrationProfiles::LoadStatus::Damaged) {
            err << "pelorin: cannot read the calibration profiles in " << path << ": " << load.error
                << "; mend or remove the file, or print with --profile none\n";
            return 1;
        }
        if (!ownProfile) {
            const CalibrationProfile *named = profiles.byName(req.profile);
            if (!named) {
                err << "pelorin: no calibration profile named " << req.profile << '\n';
                return 1;
            }
            page.printerMap = named->map;
        }
    }
    const QString formUnreadable = QStringLiteral("pelorin: cannot read the form image %1: not a PNG, JPEG, BMP "
                                                  "or GIF picture, or cut short or damaged\n")
                                       .arg(form.path);

    // A batch is checked whole before anything is printed: a fault found
    // half-way would otherwise leave half a stack of forms.
    std::optional<MergePages> batch;
    if (!req.data.isEmpty()) {
        const merge::PreflightResult check =
            merge::RunPreflight(ws.doc, req.data, req.records, page.paperTw().toSize(), page.screen);
        QTextStream &lines = req.check ? out : err;
        for (const merge::Finding &f : check.findings)
            lines << (req.check ? QString() : QStringLiteral("pelorin: ")) << merge::FindingText(f) << '\n';
        if (req.check) {
            out << check.records << (check.records == 1 ? " record" : " records") << " checked, "
                << check.findings.size() << (check.findings.size() == 1 ? " finding" : " findings") << '\n';
            return check.findings.isEmpty() ? 0 : 1;
        }
        if (check.stopsPrinting()) {
            err << "pelorin: nothing was printed\n";
            return 1;
        }
        batch.emplace(ws.doc, req.data, req.records);
    }
    // When a batch stops half-way: which record, and that nothing went out.
    const auto batchStopped = [&](const PrintResult &r) {
        if (!batch || r.status != PrintResult::Status::SourceFailed)
            return false;
        err << "pelorin: " << merge::DataErrorText(batch->dataError()) << " (after record " << batch->lastRecord()
            << "); nothing was printed\n";
        return true;
    };
    const auto writeJob = [&](const PrintPage &drawn, const QString &pdfPath) {
        return batch ? WritePrintPdfPages(batch->source(), ws.doc.printDocName, drawn, pdfPath)
                     : WritePrintPdf(ws.doc, drawn, pdfPath);
    };
    if (!req.toQueue) {
        const PrintResult r = writeJob(page, req.target);
        if (batchStopped(r))
            return 1;
        if (r.status == PrintResult::Status::FormUnreadable) {
            err << formUnreadable;
            return 1;
        }
        if (!r.ok()) {
            err << "pelorin: cannot write " << req.target << ": "
                << (r.status == PrintResult::Status::NoPageBitmap ? QStringLiteral("not enough memory for the page")
                    : r.error.isEmpty()                            ? QStringLiteral("the page could not be made")
                                                                   : r.error)
                << '\n';
            return 1;
        }
        return 0;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        err << "pelorin: no room for the print file\n";
        return 1;
    }
    const PrintRunResult run =
        PrintPagesToQueue(writeJob, ws.doc.printDocName, page, *queue, ps, work.path(), ownProfile ? &profiles : nullptr);
    if (batchStopped(run.render))
        return 1;
    if (run.staleProfile)
        err << "pelorin: warning: calibration profile " << run.staleProfile->name << " was measured on "
            << run.staleProfile->key.makeModel << ", not on " << queue->makeModel << "; printed without it\n";
    if (run.render.status == PrintResult::Status::FormUnreadable) {
        err << formUnreadable;
        return 1;
    }
    if (run.serverUnreachable()) {
        err << "pelorin: " << unreachable(run.queue) << '\n';
        return kExitNoServer;
    }
    if (run.queueRefuses()) {
        err << "pelorin: queue " << req.target << " is not accepting jobs" << stateDetail({}, run.queue.message)
            << "; nothing was sent\n";
        return kExitRefused;
    }
    if (run.queueGone()) {
        err << "pelorin: no printer queue named " << req.target << '\n';
        return 1;
    }
    if (!run.printed) {
        err << "pelorin: " << req.target << " did not take the job: " << run.error << '\n';
        return 1;
    }
    if (run.jobWaits()) {
        out << "job " << run.jobId << " is waiting: queue " << req.target << ' ' << whyWaiting(run.queue) << '\n';
        return kExitWaiting;
    }
    out << "job " << run.jobId << " on " << req.target;
    if (batch)
        out << ", " << run.render.pages << (run.render.pages == 1 ? " page" : " pages");
    out << '\n';
    return 0;
}

int RunPrintCli(int argc, char **argv)
{
    // Fonts and PDF pages need a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The same config folder as the window's (calibration profiles).
    QCoreApplication::setApplicationName(QStringLiteral("Pelorin"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelorin"));
    // The system's and the print server's words (a refused connection, a
    // refused job) come in the language of the messages locale; every line
    // of this command line is English.
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8"))
        std::setlocale(LC_MESSAGES, "C");
    InstallFontSubstitutions();
    // A 600-dpi form is over Qt's default image size limit.
    QImageReader::setAllocationLimit(1024);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (IsCalibrationCommand(args))
        return CalibrateFromArguments(args, out, err);
    return PrintFromArguments(args, out, err);
}
