#include "overlay_cli.h"

#include "overlay_file.h"
#include "overlay_json.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cstring>

namespace {

QString describe(overlay::WriteStatus s, const QString &error)
{
    switch (s) {
    case overlay::WriteStatus::Saved: return {};
    case overlay::WriteStatus::TooManyTextBoxes: return QStringLiteral("more than 22767 text boxes");
    case overlay::WriteStatus::ValueOutOfRange: return QStringLiteral("a value does not fit its field");
    case overlay::WriteStatus::CannotWrite: return error;
    }
    return {};
}

}  // namespace

bool OverlayToJson(const QString &inPath, const QString &outPath, QTextStream &err)
{
    overlay::OverlayRecords records;
    overlay::ReadResult r = overlay::ReadRecordsFile(inPath, &records);
    if (r.family == overlay::Family::Text) {
        // Text files of the earliest versions go through the model, as the
        // program would read and save them.
        Document doc;
        r = overlay::ReadOverlayFile(inPath, doc);
        if (r.status == overlay::ReadStatus::Read && overlay::BuildRecords(doc, &records) != overlay::WriteStatus::Saved) {
            err << "pelorin: " << inPath << ": a value does not fit the current file format\n";
            return false;
        }
    }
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

    QSaveFile out(outPath);
    const QByteArray json = overlay::RecordsToJson(records);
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
    if (argc < 2)
        return std::nullopt;
    const bool toJson = std::strcmp(argv[1], "--to-json") == 0;
    const bool fromJson = std::strcmp(argv[1], "--from-json") == 0;
    if (!toJson && !fromJson)
        return std::nullopt;

    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        err << "usage: pelorin --to-json IN.sht OUT.json\n"
               "       pelorin --from-json IN.json OUT.sht\n";
        return 2;
    }
    const bool ok = toJson ? OverlayToJson(args.at(2), args.at(3), err) : OverlayFromJson(args.at(2), args.at(3), err);
    return ok ? 0 : 1;
}
