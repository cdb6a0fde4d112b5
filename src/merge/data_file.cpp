/*
 * Reads a CSV or TSV file as a stream of records, settling its encoding and delimiter from the
 * bytes. The constructor samples the start of the file and reads the header row; next() then
 * builds each record through readRow, which takes as many lines from readLine as its quoted fields
 * span. All of them share error_: a false return with it unset means the end of the file, and once
 * it is set no more records come. position() and resume() carry the state between readers of the
 * same file.
 */
#include "data_file.h"

#include "codepage.h"

#include <algorithm>


namespace merge {
namespace {

// Enough of the file to tell its encoding and its delimiter by.
constexpr qint64 kSampleBytes = 64 * 1024;

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF, no sequence cut short.
bool validUtf8(QByteArrayView bytes)
{
    // Read as unsigned, since plain char may be signed and the range tests below would then miss
    // bytes from 0x80 up.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 could only start overlong forms, so two-byte leads begin at C2 and need no
            // check of the finished value.
            extra = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte needed is at i + extra, so this refuses a sequence cut short by the end.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Tabs outside quotes outnumbering commas make it a TSV.
QChar delimiterOf(QByteArrayView firstLine)
{
    // A doubled quote flips the state twice and so changes nothing. A tie goes to the comma, which
    // also covers a single-column header with neither character.
    int tabs = 0, commas = 0;
    bool quoted = false;
    for (char c : firstLine) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\t')
            ++tabs;
        else if (!quoted && c == ',')
            ++commas;
    }
    return tabs > commas ? QLatin1Char('\t') : QLatin1Char(',');
}

}  // namespace

QString DataErrorText(const DataError &e)
{
    const QString at = QStringLiteral("line %1: ").arg(e.line);
    switch (e.kind) {
    case DataError::Kind::None:
        return {};
    case DataError::Kind::CannotOpen:
        return QStringLiteral("cannot open the data file: %1").arg(e.detail);
    case DataError::Kind::NotText:
        return at + QStringLiteral("the data file is not text (CSV or TSV)");
    case DataError::Kind::BadBytes:
        return at + QStringLiteral("bytes that are neither UTF-8 nor Shift_JIS text");
    case DataError::Kind::NoHeader:
        return QStringLiteral("the data file has no header row naming its columns");
    case DataError::Kind::FieldCount:
        return at + QStringLiteral("%1 fields where the header has %2").arg(e.fields).arg(e.headerFields);
    case DataError::Kind::OpenQuote:
        return at + QStringLiteral("a quoted field is not closed before the end of the file");
    case DataError::Kind::RecordTooLarge:
        return at + QStringLiteral("a record longer than %1 bytes (a quote not closed?)")
                        .arg(DataFileReader::kMaxRecordBytes);
    case DataError::Kind::ReadFailed:
        return at + QStringLiteral("cannot read the data file: %1").arg(e.detail);
    case DataError::Kind::Changed:
        return QStringLiteral("the data file changed since it was read");
    }
    return {};
}

DataFileReader::DataFileReader(const QString &path) : file_(path)
{
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = {DataError::Kind::CannotOpen, 0, 0, 0, file_.errorString()};
        return;
    }
    // peek leaves the file position alone, so the header row is still read from the start
    // afterwards.
    QByteArray sample = file_.peek(kSampleBytes);
    if (sample.startsWith("\xEF\xBB\xBF")) {
        // The BOM is dropped from the file as well as from the sample, or it would become part of
        // the first column's name.
        file_.skip(3);
        sample.remove(0, 3);
        encodingShown_ = true;
    } else {
        // A sample of pure ASCII settles nothing; readLine may still switch to CP932 at the first
        // line that shows it.
        encodingShown_ = std::any_of(sample.begin(), sample.end(), [](char c) { return (c & 0x80) != 0; });
        // A sample cut inside a character is judged by its whole lines.
        const qsizetype lastBreak = sample.lastIndexOf('\n');
        const QByteArrayView whole =
            file_.size() > sample.size() && lastBreak >= 0 ? QByteArrayView(sample).first(lastBreak) : sample;
        if (!validUtf8(whole))
            encoding_ = TextEncoding::Cp932;
    }
    // A binary file is refused before any of it is taken as records.
    if (const qsizetype nul = sample.indexOf('\0'); nul >= 0) {
        error_ = {DataError::Kind::NotText, QByteArrayView(sample).first(nul).count('\n') + 1};
        return;
    }
    const qsizetype firstBreak = sample.indexOf('\n');
    delimiter_ = delimiterOf(firstBreak >= 0 ? QByteArrayView(sample).first(firstBreak) : QByteArrayView(sample));

    qint64 startLine = 0;
    // readRow failing without an error means the file ended before any line with content.
    if (!readRow(columns_, startLine)) {
        if (!error_)
            error_.kind = DataError::Kind::NoHeader;
        return;
    }
    for (QString &c : columns_)
        c = c.trimmed();
}

// Reads and decodes one line without its break. Returns false with error_ unset only at the end of
// the file, which is how readRow tells an ending from a fault.
bool DataFileReader::readLine(QString &line)
{
    if (file_.atEnd())
        return false;
    // Read in pieces into a buffer kept from line to line: asking QFile for
    // a line of up to the limit would allocate the whole limit every line.
    QByteArray &bytes = lineBytes_;
    bytes.clear();
    char piece[16 * 1024];
    for (;;) {
        // QFile::readLine stores at most one byte less than the buffer's size, so a longer line
        // arrives in several pieces and only the last ends in a break. Stopping once past the
        // limit bounds the buffer at the limit plus one piece.
        const qint64 n = file_.readLine(piece, sizeof piece);
        if (n <= 0)
            break;
        bytes.append(piece, n);
        if (piece[n - 1] == '\n' || bytes.size() > kMaxRecordBytes)
            break;
    }
    // Counted before the checks, so a fault below names the line just read.
    ++line_;
    if (bytes.isEmpty() && file_.error() != QFileDevice::NoError) {
        error_ = {DataError::Kind::ReadFailed, line_, 0, 0, file_.errorString()};
        return false;
    }
    // A line cut by the limit ends without its break while more follows.
    if (bytes.size() > kMaxRecordBytes || (!bytes.endsWith('\n') && !file_.atEnd())) {
        error_ = {DataError::Kind::RecordTooLarge, line_};
        return false;
    }
    if (bytes.contains('\0')) {
        error_ = {DataError::Kind::NotText, line_};
        return false;
    }
    // LF goes first and then CR, so both LF and CRLF files give the same text, and a last line
    // without a break is left whole.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // A line break byte is never part of a CP932 or UTF-8 character, so
    // each line decodes on its own.
    if (encoding_ == TextEncoding::Cp932) {
        line = cp932::decode(bytes);
        // A replacement character in the decoded text is taken as the mark of bytes that are not
        // CP932.
        if (line.contains(QChar::ReplacementCharacter)) {
            error_ = {DataError::Kind::BadBytes, line_};
            return false;
        }
    } else if (validUtf8(bytes)) {
        line = QString::fromUtf8(bytes);
        // Once a line with non-ASCII bytes has passed as UTF-8 the encoding is settled, and a
        // later bad line is a fault rather than a reason to switch.
        encodingShown_ = encodingShown_ || std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    } else if (!encodingShown_ && !(line = cp932::decode(bytes)).contains(QChar::ReplacementCharacter)) {
        // ASCII up to here, CP932 from here: the lines before read the same either way.
        encoding_ = TextEncoding::Cp932;
        encodingShown_ = true;
    } else {
        error_ = {DataError::Kind::BadBytes, line_};
        return false;
    }
    return true;
}

// Splits one row into fields, reading further lines while a quoted field is open. startLine is the
// first line with content, and faults of the whole row are reported there and not where reading
// stopped.
bool DataFileReader::readRow(QStringList &fields, qint64 &startLine)
{
    fields.clear();
    QString line;
    // Skips lines holding nothing.
    do {
        if (!readLine(line))
            return false;
    } while (line.isEmpty());
    startLine = line_;

    QString field;
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the field began with a quote
    qint64 bytes = 0;
    for (;;) {
        bytes += line.size();
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    // A doubled quote inside quotes stands for one: "a ""b""" gives a "b". Looking
                    // ahead within this line is enough, since a quote at its end can only close
                    // the field.
                    if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == delimiter_) {
                fields.append(field);
                field.clear();
                wasQuoted = false;
            } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
                quoted = wasQuoted = true;
            } else {
                // A quote after other text is an ordinary character, so 5" keeps its mark. Text
                // after a closing quote joins the field: "ab"c gives abc.
                field += c;
            }
        }
        if (!quoted)
            break;
        // A line break inside quotes belongs to the field.
        if (bytes > kMaxRecordBytes) {
            // readLine limits only single lines; this stops a quote left open from gathering line
            // after line to the end of a large file.
            error_ = {DataError::Kind::RecordTooLarge, startLine};
            return false;
        }
        if (!readLine(line)) {
            // A fault from readLine itself is kept; only a plain end of file becomes an open
            // quote.
            if (!error_)
                error_ = {DataError::Kind::OpenQuote, startLine};
            return false;
        }
        // Breaks inside a field are stored as \n, whether the file uses LF or CRLF.
        field += QLatin1Char('\n');
    }
    // The last field has no delimiter after it, so it is added here. A row ending in a delimiter
    // gets an empty last field: "a," has two.
    fields.append(field);
    return true;
}

bool DataFileReader::next(DataRecord &record)
{
    if (error_)
        return false;
    qint64 startLine = 0;
    if (!readRow(record.values, startLine))
        return false;
    if (record.values.size() != columns_.size()) {
        error_ = {DataError::Kind::FieldCount, startLine, int(record.values.size()), int(columns_.size())};
        return false;
    }
    // Numbered only after the field count has passed, so records_ counts good records alone.
    record.number = ++records_;
    record.line = startLine;
    return true;
}

ReadPosition DataFileReader::position() const
{
    // The encoding travels along because it may have switched after the sample; a reader starting
    // further on would otherwise decode by its own first guess.
    return {file_.pos(), line_, records_, encoding_, encodingShown_};
}

// Call it on a newly opened reader: the constructor has already set the delimiter and the columns,
// which a ReadPosition does not carry.
bool DataFileReader::resume(const ReadPosition &at)
{
    if (error_)
        return false;
    if (at.offset < 0 || at.offset > file_.size() || !file_.seek(at.offset)) {
        error_ = {DataError::Kind::Changed, at.line + 1};
        return false;
    }
    line_ = at.line;
    records_ = at.records;
    encoding_ = at.encoding;
    encodingShown_ = at.encodingShown;
    return true;
}

}  // namespace merge
