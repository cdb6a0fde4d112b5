#include "toolbar_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace {

class KeyIconEngine : public QIconEngine {
public:
    explicit KeyIconEngine(QString key) : key_(std::move(key)) {}
    QIconEngine *clone() const override { return new KeyIconEngine(key_); }
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }

private:
    QString key_;
};

void KeyIconEngine::paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(rect.topLeft());
    p->scale(rect.width() / 20.0, rect.height() / 20.0);
    const QColor ink = mode == QIcon::Disabled ? QColor(170, 170, 170) : QColor(40, 60, 90);
    p->setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(QRectF(3, 2, 14, 16), 1.5, 1.5);
    QFont f = p->font();
    f.setPixelSize(8);
    f.setBold(true);
    p->setFont(f);
    p->drawText(QRectF(3, 2, 14, 16), Qt::AlignCenter, key_.left(2));
    p->restore();
}

}  // namespace

QIcon ToolbarIcon(const QString &key) { return QIcon(new KeyIconEngine(key)); }
