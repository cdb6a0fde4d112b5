// Where a printer puts what should land at a point: an affine map of paper
// millimetres (x right, y down, from the paper's top-left corner as the page
// lies), six numbers
//   x' = a x + b y + c,   y' = d x + e y + f.
// Printing draws through the inverse, so that the printer's own error
// carries each item back to its place.
#pragma once

#include <QPointF>
#include <QString>
#include <QTransform>
#include <QVector>
#include <optional>

struct AffineMap {
    double a = 1, b = 0, c = 0;
    double d = 0, e = 1, f = 0;

    QPointF apply(QPointF mm) const { return {a * mm.x() + b * mm.y() + c, d * mm.x() + e * mm.y() + f}; }
    double determinant() const { return a * e - b * d; }
    // Nothing when the map folds the page onto a line (or holds a non-number).
    std::optional<AffineMap> inverse() const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 0 && e == 1 && f == 0; }
    // A printer moves, stretches and turns a page a little, never folds or
    // flips it: the map a stored profile may hold.
    bool plausible() const;
    // The same map on paper twips (1440 an inch).
    QTransform transformTw() const;
};

// The painter's world transform that makes a printer with `printerMm` put
// the page where it belongs (its inverse, on twips); identity without one.
QTransform PrintTransformTw(const std::optional<AffineMap> &printerMm);

struct MarkPair {
    QPointF placedMm;    // where the sheet drew the mark
    QPointF measuredMm;  // where it was found on the paper
};

struct MapFit {
    enum class Status {
        Fitted,
        TooFewMarks,     // fewer than three marks, or all on one line
        ResidualTooLarge,  // a mark lies further than the limit from the fitted map
        Implausible,     // the fitted map folds, flips or moves the page too far
    };
    Status status = Status::TooFewMarks;
    AffineMap map;
    QVector<double> residualsMm;  // per mark, the distance from the fitted map
    double rmsMm = 0;
    double maxMm = 0;
    bool ok() const { return status == Status::Fitted; }
    // Once the map is fitted and residualsMm filled: their RMS and largest,
    // and the status, refused when the map is implausible or a residual
    // passes the limit.
    void judge(double maxResidualMm);
};

// Above this a mark was misread or the paper slipped: the fit is refused.
inline constexpr double kMaxResidualMm = 0.3;

// Least squares over the marks.
MapFit FitAffineMap(const QVector<MarkPair> &marks, double maxResidualMm = kMaxResidualMm);

// A figure of the map as the user reads it: `decimals` places, and never
// "-0.000" for a value that shows as zero.
QString MapFigure(double v, int decimals);
