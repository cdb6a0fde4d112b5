#include "hand_readings.h"

#include "calibration_sheet.h"

#include <array>
#include <cmath>

namespace {

// One linear condition on three of the map's numbers: row · v = value.
struct Condition {
    std::array<double, 3> row;
    double value;
};

// Least squares over the conditions by the normal equations and Gaussian
// elimination; false when they do not fix all three numbers.
bool leastSquares(const QVector<Condition> &conditions, std::array<double, 3> &v)
{
    double n[3][4] = {};
    for (const Condition &c : conditions)
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                n[i][j] += c.row[i] * c.row[j];
            n[i][3] += c.row[i] * c.value;
        }
    const double size = n[0][0] + n[1][1] + n[2][2];
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::abs(n[r][col]) > std::abs(n[pivot][col]))
                pivot = r;
        if (!(std::abs(n[pivot][col]) > 1e-12 * size))
            return false;
        for (int k = 0; k < 4; ++k)
            std::swap(n[col][k], n[pivot][k]);
        for (int r = 0; r < 3; ++r) {
            if (r == col)
                continue;
            const double f = n[r][col] / n[col][col];
            for (int k = col; k < 4; ++k)
                n[r][k] -= f * n[col][k];
        }
    }
    for (int i = 0; i < 3; ++i)
        v[i] = n[i][3] / n[i][i];
    return true;
}

}  // namespace

QVector<HandScale> HandScales(QSizeF paperMm)
{
    const QVector<RulerBar> bars = SheetRulers(paperMm);
    if (bars.size() < 2)
        return {};
    QVector<HandScale> scales = {{HandScale::Kind::FoldTop},
                                 {HandScale::Kind::FoldBottom},
                                 {HandScale::Kind::FoldLeft},
                                 {HandScale::Kind::FoldRight}};
    const auto ticks = [&](HandScale::Kind kind, double lengthMm) {
        for (double t = 100; t < lengthMm - 1e-6; t += 100)
            scales.append({kind, t});
        scales.append({kind, lengthMm});
    };
    ticks(HandScale::Kind::DownBar, bars[0].lengthMm());
    ticks(HandScale::Kind::AcrossBar, bars[1].lengthMm());
    return scales;
}

MapFit FitHandReadings(const QVector<HandScale> &scales, const QVector<std::optional<double>> &readingsMm,
                       QSizeF paperMm, double maxResidualMm)
{
    MapFit fit;
    if (scales.isEmpty() || scales.size() != readingsMm.size())
        return fit;
    for (const std::optional<double> &r : readingsMm)
        if (!r || !std::isfinite(*r))
            return fit;
    const double w = paperMm.width(), h = paperMm.height();
    const FoldScalePlaces at = SheetFoldScales(paperMm);

    // The crease lies on the paper's centre line: the scale's point under it
    // (its zero tick + the reading) is where the printer put the centre
    // line. A bar's printed length also holds the small turn across it,
    // taken from the previous round.
    using Kind = HandScale::Kind;
    AffineMap &m = fit.map;
    const auto conditions = [&](bool xs) {
        QVector<Condition> out;
        for (int i = 0; i < scales.size(); ++i) {
            const double r = *readingsMm[i], t = scales[i].tickMm;
            switch (scales[i].kind) {
            case Kind::FoldTop: if (xs) out.append({{w / 2 + r, at.topYMm, 1}, w / 2}); break;
            case Kind::FoldBottom: if (xs) out.append({{w / 2 + r, at.bottomYMm, 1}, w / 2}); break;
            case Kind::FoldLeft: if (!xs) out.append({{at.leftXMm, h / 2 + r, 1}, h / 2}); break;
            case Kind::FoldRight: if (!xs) out.append({{at.rightXMm, h / 2 + r, 1}, h / 2}); break;
            case Kind::AcrossBar:
                if (xs) out.append({{t, 0, 0}, std::sqrt(std::max(0.0, r * r - m.d * m.d * t * t))});
                break;
            case Kind::DownBar:
                if (!xs) out.append({{0, t, 0}, std::sqrt(std::max(0.0, r * r - m.b * m.b * t * t))});
                break;
            }
        }
        return out;
    };
    for (int round = 0; round < 3; ++round) {
        std::array<double, 3> x{}, y{};
        if (!leastSquares(conditions(true), x) || !leastSquares(conditions(false), y))
            return fit;
        m = {x[0], x[1], x[2], y[0], y[1], y[2]};
    }

    // Each reading's residual: how far the map lies from it, in the order given.
    const QVector<Condition> xs = conditions(true), ys = conditions(false);
    int ix = 0, iy = 0;
    for (const HandScale &s : scales) {
        const bool inX = s.kind == Kind::FoldTop || s.kind == Kind::FoldBottom || s.kind == Kind::AcrossBar;
        const Condition &c = inX ? xs[ix++] : ys[iy++];
        const std::array<double, 3> v = inX ? std::array<double, 3>{m.a, m.b, m.c} : std::array<double, 3>{m.d, m.e, m.f};
        fit.residualsMm.append(std::abs(c.row[0] * v[0] + c.row[1] * v[1] + c.row[2] * v[2] - c.value));
    }
    fit.judge(maxResidualMm);
    return fit;
}
