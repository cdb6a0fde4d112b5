// Reads a scan of a printed calibration sheet: the paper found against a
// dark background (any place and turn on the glass), the sheet's marks
// located on it and the printer's map fitted from them.
#pragma once

#include "affine_map.h"

#include <QImage>
#include <QSizeF>
#include <QTransform>

struct SheetScan {
    enum class Status {
        Fitted,
        NoPaper,            // no paper of the sheet's size against a dark background
        MarksMissing,       // a target, the orientation mark or too many grid dots not found
        ResidualTooLarge,   // the marks do not agree on one map
        Implausible,        // the map found folds, flips or moves the page too far
    };
    Status status = Status::NoPaper;
    MapFit fit;
    QVector<MarkPair> marks;   // each found mark: where the sheet drew it, where it lies on the paper
    int marksExpected = 0;
    double pixelsPerMm = 0;    // the scan's scale as used
    // Paper millimetres, as the page lies, to the scan's pixels: where the
    // paper was found and which way up (identity without paper).
    QTransform scanFromPaper;
    bool ok() const { return status == Status::Fitted; }
    // The marks were found and fitted, whether or not the fit was accepted.
    bool marksRead() const
    {
        return status == Status::Fitted || status == Status::ResidualTooLarge || status == Status::Implausible;
    }
    // Fits the map to `marks` and takes the fit's verdict as the scan's.
    void fitMarks();
};

// `paperMm` is the sheet's paper as its page lies. The scan's scale comes
// from its resolution when it has one that fits the paper found, else from
// the paper's size.
SheetScan ReadSheetScan(const QImage &scan, QSizeF paperMm);
