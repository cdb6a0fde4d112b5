#include "program_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <algorithm>
#include <array>

namespace {

// The same pictures the desktop installs under share/icons/hicolor, built in
// as PNGs so that no SVG support is needed at run time. Each size is drawn
// for its own pixel grid. A picture is read only when a size is asked for:
// reading all six through QIcon::addFile costs the start a few milliseconds,
// and most window systems ask for one or two sizes.
constexpr std::array<int, 6> kSizes = {16, 32, 48, 64, 128, 256};

class ProgramIconEngine : public QIconEngine {
public:
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int s : kSizes)
            sizes.append(QSize(s, s));
        return sizes;
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        const int own = nearest(side);
        return own <= side ? QSize(own, own) : QSize(side, side);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap own(QStringLiteral(":/icons/hicolor/%1x%1/apps/pelorin.png").arg(nearest(std::min(size.width(), size.height()))));
        if (own.isNull() || own.size() == actualSize(size, mode, state))
            return own;
        return own.scaled(actualSize(size, mode, state), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QIconEngine *clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }

private:
    // The smallest drawn size at least as large as the one asked for, else the largest.
    static int nearest(int side)
    {
        for (int s : kSizes)
            if (s >= side)
                return s;
        return kSizes.back();
    }
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }
