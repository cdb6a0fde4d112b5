/*
 * Turns a printer's settings into a compact byte block and back, and keeps one block per printer
 * in the settings store. Both directions go through the same escaped printer name: storing hands
 * the bytes of toBlock to the store, reading hands the stored bytes to fromBlock, which gives
 * either complete settings or nothing. The payload carries no field names, so the two have to
 * agree on field order, integer widths and stream version.
 */
#include "printer_settings.h"

#include "settings.h"

#include <QDataStream>
#include <QIODevice>

namespace {

const QByteArray kMagic = QByteArrayLiteral("PLRNPS");
// fromBlock accepts this number alone: raising it, as a changed payload layout requires, makes the
// blocks already stored read as nothing.
constexpr quint16 kVersion = 1;
// Header: magic, version (2 bytes), payload byte count (4 bytes).
constexpr int kHeaderBytes = 6 + 2 + 4;
// Far more than any real set of options; a longer block is not ours.
constexpr int kMaxPayloadBytes = 64 * 1024;
constexpr int kMaxOptions = 512;
// Pins how QString and QMap are encoded, so blocks stay readable when the program is built with a
// newer Qt.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

const QString kPrinterSection = QStringLiteral("Printer");

// Printer names become value names in the store, where '/' and '\' would
// open sub-groups: they, and the escape character itself, are written as %XX.
QString valueName(const QString &printer)
{
    QString out;
    out.reserve(printer.size());
    for (const QChar c : printer) {
        if (c == u'%' || c == u'/' || c == u'\\')
            out += QStringLiteral("%%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

}  // namespace

QByteArray PrinterSettings::toBlock() const
{
    // The payload is built first because its byte count stands ahead of it in the header.
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << qint32(dmFields) << qint32(dmOrientation) << qint32(dmPaperSize) << qint32(dmCopies)
            << dmDefaultSource << options;
    }
    QByteArray block;
    {
        QDataStream out(&block, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        // Written raw: << on a QByteArray would put a length first, and fromBlock looks for the
        // magic at offset 0.
        out.writeRawData(kMagic.constData(), int(kMagic.size()));
        out << kVersion << quint32(payload.size());
        out.writeRawData(payload.constData(), int(payload.size()));
    }
    return block;
}

std::optional<PrinterSettings> PrinterSettings::fromBlock(const QByteArray &block)
{
    if (block.size() < kHeaderBytes || !block.startsWith(kMagic))
        return std::nullopt;
    QDataStream header(block.mid(kMagic.size(), kHeaderBytes - kMagic.size()));
    header.setVersion(kStreamVersion);
    quint16 version = 0;
    quint32 payloadBytes = 0;
    header >> version >> payloadBytes;
    // The count must match exactly: a 40-byte payload makes a 52-byte block, and 51 or 53 bytes
    // are refused.
    if (header.status() != QDataStream::Ok || version != kVersion || payloadBytes > quint32(kMaxPayloadBytes)
        || qsizetype(payloadBytes) != block.size() - kHeaderBytes)
        return std::nullopt;

    QDataStream in(block.mid(kHeaderBytes));
    in.setVersion(kStreamVersion);
    qint32 fields = 0, orientation = 0, paper = 0, copies = 0;
    PrinterSettings ps;
    in >> fields >> orientation >> paper >> copies >> ps.dmDefaultSource >> ps.options;
    // Bytes left over refuse the block just as running out of them does.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    if (copies < 0 || copies > 999 || paper < 0 || ps.options.size() > kMaxOptions)
        return std::nullopt;
    ps.dmFields = fields;
    ps.dmOrientation = orientation;
    ps.dmPaperSize = paper;
    ps.dmCopies = copies;
    return ps;
}

std::optional<PrinterSettings> StoredPrinterSettings(const Settings &settings, const QString &printer)
{
    if (printer.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> block = settings.bytes(kPrinterSection, valueName(printer));
    if (!block)
        return std::nullopt;
    return PrinterSettings::fromBlock(*block);
}

void StorePrinterSettings(Settings &settings, const QString &printer, const PrinterSettings &ps)
{
    if (printer.isEmpty())
        return;
    settings.setBytes(kPrinterSection, valueName(printer), ps.toBlock());
}
