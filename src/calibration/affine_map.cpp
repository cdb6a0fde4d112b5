#include "affine_map.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kTwipsPerMm = 1440 / 25.4;

// Solves the 3 x 3 system m v = r by Cramer's rule; false when singular.
bool solve3(const std::array<std::array<double, 3>, 3> &m, const std::array<double, 3> &r,
            std::array<double, 3> &v)
{
    const auto det = [](const std::array<std::array<double, 3>, 3> &k) {
        return k[0][0] * (k[1][1] * k[2][2] - k[1][2] * k[2][1]) - k[0][1] * (k[1][0] * k[2][2] - k[1][2] * k[2][0])
               + k[0][2] * (k[1][0] * k[2][1] - k[1][1] * k[2][0]);
    };
    const double d = det(m);
    if (!(std::abs(d) > 1e-9))
        return false;
    for (int col = 0; col < 3; ++col) {
        auto k = m;
        for (int row = 0; row < 3; ++row)
            k[row][col] = r[row];
        v[col] = det(k) / d;
    }
    return true;
}

}  // namespace

std::optional<AffineMap> AffineMap::inverse() const
{
    const double det = determinant();
    if (!std::isfinite(det) || std::abs(det) < 1e-9)
        return std::nullopt;
    AffineMap inv;
    inv.a = e / det;
    inv.b = -b / det;
    inv.d = -d / det;
    inv.e = a / det;
    inv.c = -(inv.a * c + inv.b * f);
    inv.f = -(inv.d * c + inv.e * f);
    return inv;
}

bool AffineMap::plausible() const
{
    for (double v : {a, b, c, d, e, f})
        if (!std::isfinite(v))
            return false;
    // Within 5 % of true size, turned or sheared by less than 3 degrees,
    // moved by less than 20 mm: beyond that the sheet was misread.
    const double det = determinant();
    return det > 0.9 && det < 1.1 && std::abs(a - 1) < 0.05 && std::abs(e - 1) < 0.05 && std::abs(b) < 0.05
           && std::abs(d) < 0.05 && std::abs(c) < 20 && std::abs(f) < 20;
}

QTransform AffineMap::transformTw() const
{
    // The linear part has no unit; only the offsets turn into twips.
    return QTransform(a, d, b, e, c * kTwipsPerMm, f * kTwipsPerMm);
}

QTransform PrintTransformTw(const std::optional<AffineMap> &printerMm)
{
    if (!printerMm)
        return {};
    const std::optional<AffineMap> inv = printerMm->inverse();
    return inv ? inv->transformTw() : QTransform();
}

MapFit FitAffineMap(const QVector<MarkPair> &marks, double maxResidualMm)
{
    MapFit fit;
    if (marks.size() < 3)
        return fit;
    // Centred on the marks' mean, the normal equations stay well conditioned
    // for coordinates of hundreds of millimetres.
    QPointF mean;
    for (const MarkPair &m : marks)
        mean += m.placedMm;
    mean /= marks.size();
    std::array<std::array<double, 3>, 3> n{};
    std::array<double, 3> rx{}, ry{};
    for (const MarkPair &m : marks) {
        const std::array<double, 3> row{m.placedMm.x() - mean.x(), m.placedMm.y() - mean.y(), 1};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                n[i][j] += row[i] * row[j];
            rx[i] += row[i] * m.measuredMm.x();
            ry[i] += row[i] * m.measuredMm.y();
        }
    }
    std::array<double, 3> vx{}, vy{};
    // Marks on one line leave the normal matrix (nearly) singular; scale
    // the test by the spread so that it does not depend on the unit.
    const double spread = n[0][0] + n[1][1];
    const double det = n[0][0] * n[1][1] - n[0][1] * n[1][0];
    if (!(det > 1e-6 * spread * spread) || !solve3(n, rx, vx) || !solve3(n, ry, vy))
        return fit;
    AffineMap &map = fit.map;
    map.a = vx[0];
    map.b = vx[1];
    map.c = vx[2] - vx[0] * mean.x() - vx[1] * mean.y();
    map.d = vy[0];
    map.e = vy[1];
    map.f = vy[2] - vy[0] * mean.x() - vy[1] * mean.y();

    for (const MarkPair &m : marks) {
        const QPointF off = map.apply(m.placedMm) - m.measuredMm;
        fit.residualsMm.append(std::hypot(off.x(), off.y()));
    }
    fit.judge(maxResidualMm);
    return fit;
}

void MapFit::judge(double maxResidualMm)
{
    double sum = 0;
    maxMm = 0;
    for (const double r : residualsMm) {
        sum += r * r;
        maxMm = std::max(maxMm, r);
    }
    rmsMm = residualsMm.isEmpty() ? 0 : std::sqrt(sum / residualsMm.size());
    if (!map.plausible())
        status = Status::Implausible;
    else if (maxMm > maxResidualMm)
        status = Status::ResidualTooLarge;
    else
        status = Status::Fitted;
}

QString MapFigure(double v, int decimals)
{
    QString s = QString::number(v, 'f', decimals);
    if (s.startsWith(QLatin1Char('-')) && std::all_of(s.begin() + 1, s.end(), [](QChar c) { return c == u'0' || c == u'.'; }))
        s.remove(0, 1);
    return s;
}
