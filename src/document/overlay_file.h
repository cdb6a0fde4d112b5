// Reading and writing the overlay data file (.sht): the text boxes, the item
// table and the pictures of a Document. The form image is not part of it.
// These routines report what happened; the commands decide what to show.
#pragma once

#include "document.h"
#include "overlay_records.h"

#include <QString>

namespace overlay {

enum class Family {
    Unknown,        // nothing could be read (empty or unopenable file)
    CurrentBinary,  // text-box count stored + 10000
    OlderBinary,    // count below 10000, 8 Int16 columns, no masks
    Text,           // "PeloFile", "PeloFile2", "PeloFile3"
    Zar,            // "ZarFile": no longer supported, nothing is read
};

enum class ReadStatus {
    Read,        // the whole file was read
    Damaged,     // part of the file could not be read; what could be read is in the document
    Refused,     // a "ZarFile"
    CannotOpen,  // the file could not be opened or read at all
};

struct ReadResult {
    ReadStatus status = ReadStatus::CannotOpen;
    Family family = Family::Unknown;
    QString error;  // system text when the file could not be opened
};

enum class WriteStatus {
    Saved,
    TooManyTextBoxes,  // more than 22767 text boxes
    ValueOutOfRange,   // a font size or position does not fit its Int16 field
    CannotWrite,       // the file could not be created or written; any old file is intact
};

struct WriteResult {
    WriteStatus status = WriteStatus::Saved;
    QString error;  // system text for CannotWrite
    bool ok() const { return status == WriteStatus::Saved; }
};

// Document -> records as the writer stores them. Pictures are captured for
// the items that use them; buffers no item uses are stored as zero records.
WriteStatus BuildRecords(const Document &doc, OverlayRecords *out);
// Records -> document: text boxes, items and pictures replace what is in doc
// (which the caller has emptied). The flags and the document name stay.
void ApplyRecords(const OverlayRecords &records, Document &doc);

// The general reader: recognises the family by the first bytes and fills the
// document, which the caller has emptied. Text files find their pictures in
// side files beside path ("a.sht", buffer 3 -> "a_3.bmp").
ReadResult ReadOverlayFile(const QString &path, Document &doc);
// The same on bytes already in memory (a text file then has no side files
// unless path names where they lie).
ReadResult ReadOverlayBytes(const QByteArray &bytes, Document &doc, const QString &path = {});

// Writes the current binary version. A complete new file replaces the old
// one, or the old one stays as it was.
WriteResult WriteOverlayFile(const QString &path, const Document &doc);
// Writes records as they are (the JSON form goes through here).
WriteResult WriteRecordsFile(const QString &path, const OverlayRecords &records);

// Reads the records of a binary file without converting them; a text file or
// a "ZarFile" is reported as such, with no records.
ReadResult ReadRecordsFile(const QString &path, OverlayRecords *records);

}  // namespace overlay
