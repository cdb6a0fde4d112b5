// The settings a print job is opened with, kept per printer: orientation,
// paper, tray, copies and the options chosen in the properties dialog.
// Stored as a versioned block of our own under the printer's name.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

struct PrinterSettings {
    // Which settings the printer supports (dmFields bits).
    static constexpr int kOrientationField = 0x1;
    static constexpr int kPaperSizeField = 0x2;
    static constexpr int kSourceField = 0x200;

    int dmFields = kOrientationField | kPaperSizeField;
    int dmOrientation = 1;        // 2 landscape; anything else prints portrait
    int dmPaperSize = 9;          // paper code, 9 = A4
    int dmCopies = 1;             // 1 .. 999
    QString dmDefaultSource;      // tray keyword; empty: the printer's own choice
    // Other options set in the properties dialog: option keyword -> choice keyword.
    QMap<QString, QString> options;

    bool landscape() const { return dmOrientation == 2; }
    bool operator==(const PrinterSettings &) const = default;

    // The stored block: a magic, a version and the byte count up front, so
    // a short, long or foreign block is refused as a whole.
    QByteArray toBlock() const;
    static std::optional<PrinterSettings> fromBlock(const QByteArray &block);
};

class Settings;

// The block kept for a printer in the settings' "Printer" group; nothing
// when there is none or it cannot be read.
std::optional<PrinterSettings> StoredPrinterSettings(const Settings &settings, const QString &printer);
void StorePrinterSettings(Settings &settings, const QString &printer, const PrinterSettings &ps);
