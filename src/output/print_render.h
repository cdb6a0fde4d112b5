// Puts the layout on paper: one page, at true size, moved by the print
// shift, written as a PDF at 1440 dpi (one device unit a twip) over the
// whole paper. The vector path draws every item as it is; the raster path
// first paints the form and the items into one page bitmap (items drawn
// with a key colour or a mask need pixel work) and prints that bitmap.
// Text is always sent as text.
#pragma once

#include "affine_map.h"
#include "document.h"
#include "units.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>
#include <functional>

enum class PrintPath { Vector, Raster };

struct PrintPage {
    int orientation = 1;             // 2 landscape; anything else portrait
    int paperCode = 9;               // 9 = A4
    QSizeF paperPt{595.2756, 841.8898};  // the paper, portrait, in points
    int shiftXtw = 0;                // the print shift, whole twips, + right / down
    int shiftYtw = 0;
    // Where this printer puts what should land at a point (its calibration
    // profile): the page is drawn through the inverse, the shift on top.
    std::optional<AffineMap> printerMap;
    // A queue job's tray as the user knows it, once the job has chosen it;
    // empty for the printer's own choice and for a PDF file.
    QString trayText;
    QString formPath;                // the form image's file; empty: no form loaded
    bool withForm = false;           // print the form image under the items
    // Without its form the page is not wanted (the command line): an
    // unreadable form fails the page instead of printing the items alone.
    bool formRequired = false;
    PrintPath path = PrintPath::Vector;
    // The page bitmap of the raster path may not take more than this.
    qint64 rasterBudgetBytes = qint64(256) << 20;
    units::PixelScale screen;        // the scale the text layout is made at

    bool landscape() const { return orientation == 2; }
    // The page in twips: A4, turned with the paper.
    QSize pageTw() const;
    // The paper in twips, turned with the orientation.
    QSizeF paperTw() const;
};

// Item kinds that need the raster path: the check mark, and pictures drawn
// with a key colour or a mask.
bool NeedsRasterPath(const ItemTable &items);

struct PrintResult {
    enum class Status {
        Written,
        CannotWrite,      // the PDF file could not be made
        NoPageBitmap,     // no page bitmap fits the memory budget
        FormUnreadable,   // the form was required and its file could not be read
        SourceFailed,     // the pages' source stopped with a fault: nothing written
    };
    Status status = Status::Written;
    QString error;   // the system's reason when it gave one
    // Raster path: the page bitmap's factor over 96 dpi and its size.
    double rasterFactor = 0;
    QSize bitmapPx;
    // The form was asked for but its file could not be read; the items printed.
    bool formUnreadable = false;
    int pages = 0;   // pages drawn

    bool ok() const { return status == Status::Written; }
};

// Writes the page into pdfPath as one complete file: a failure leaves any
// older file of that name as it was.
PrintResult WritePrintPdf(const Document &doc, const PrintPage &page, const QString &pdfPath);

// The documents of a job of many pages, one after another: sets `doc` to
// the next page's (valid until the next call) and returns Page, or says
// there are no more (End) or that it cannot go on (Failed).
enum class PageStep { Page, End, Failed };
using NextPageDocument = std::function<PageStep(const Document *&doc)>;

// Writes a page for each document the source gives, all on the same paper,
// into one complete file named `title` inside. A failure of the source or of
// a page leaves no file (an older one stays as it was).
PrintResult WritePrintPdfPages(const NextPageDocument &next, const QString &title, const PrintPage &page,
                               const QString &pdfPath);

// Where the form picture lies on the paper (page twips) and how it is
// turned (counter-clockwise degrees), for a picture of that shape: the plan
// the canvas shows it by.
struct FormPlacement {
    QRectF rectTw;
    int turnDegrees = 0;
};
FormPlacement PlaceFormOnPaper(QSize picturePx, const PrintPage &page);

// The form as it lies on the page, read at about `pixelsPerTw` (never past
// its own pixels) and turned as the canvas shows it. The picture is null when
// the page asks for no form or its file cannot be read.
struct PlacedForm {
    QImage picture;
    QRectF rectTw;
};
PlacedForm LoadFormForPage(const PrintPage &page, double pixelsPerTw);
