#include "text_box_views.h"

#include "text_layout.h"
#include "text_rotation.h"

#include <QMouseEvent>
#include <QPainter>

TextLabelView::TextLabelView(const units::PixelScale &scale, QWidget *parent) : QLabel(parent), scale_(scale)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void TextLabelView::setBox(const TextBox &box)
{
    box_ = box;
    setText(SplitTextLines(box.caption).join(QLatin1Char('\n')));
    setFont(TextBoxFont(box, scale_));
    update();
}

void TextLabelView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawTextLines(p, 0, 0, font(), ColorFromRgbValue(box_.foreColor), SplitTextLines(box_.caption),
                  LineHeightPx(box_.fontSize, scale_), 0);
}

TextBoxViews::TextBoxViews(QWidget *canvas, Workspace &ws) : QObject(canvas), canvas_(canvas), ws_(ws)
{
    imgStart_ = new QLabel(canvas_);
    imgStart_->setObjectName("imgStart");
    imgStart_->setStyleSheet("background: rgb(255, 0, 0);");
    imgStart_->hide();

    lblBoxShift_ = new QLabel(kBoxShiftHint, canvas_);
    lblBoxShift_->setObjectName("lblBoxShift");
    lblBoxShift_->setStyleSheet("background: rgb(255, 255, 225); color: black; border: 1px solid gray;");
    lblBoxShift_->adjustSize();
    lblBoxShift_->hide();

    ensureLabel(0)->hide();
    pictures_.append(nullptr);
}

TextLabelView *TextBoxViews::ensureLabel(int i)
{
    while (labels_.size() <= i) {
        const int n = int(labels_.size());
        auto *l = new TextLabelView(ws_.scale, canvas_);
        l->setObjectName(QStringLiteral("lblTitle(%1)").arg(n));
        l->setProperty("textIndex", n);
        l->installEventFilter(this);
        labels_.append(l);
        if (pictures_.size() < labels_.size())
            pictures_.append(nullptr);
    }
    return labels_.at(i);
}

QLabel *TextBoxViews::ensurePicture(int i)
{
    ensureLabel(i);
    if (!pictures_.at(i)) {
        auto *p = new QLabel(canvas_);
        p->setObjectName(QStringLiteral("imgTitle(%1)").arg(i));
        p->setProperty("textIndex", i);
        p->setAttribute(Qt::WA_TranslucentBackground);
        p->installEventFilter(this);
        pictures_[i] = p;
    }
    return pictures_.at(i);
}

void TextBoxViews::retire(QWidget *w)
{
    // A box can be removed from inside its own widget's event (a double click
    // that empties it), so the widget goes out of sight now and away later.
    w->hide();
    w->setObjectName(QString());
    w->setProperty("textIndex", QVariant());
    w->removeEventFilter(this);
    w->deleteLater();
}

void TextBoxViews::removePicture(int i)
{
    if (i < 0 || i >= pictures_.size() || !pictures_.at(i))
        return;
    // Element 0 stays, emptied and hidden.
    if (i == 0) {
        pictures_.at(0)->clear();
        pictures_.at(0)->hide();
        return;
    }
    retire(pictures_.at(i));
    pictures_[i] = nullptr;
}

void TextBoxViews::trimTo(int count)
{
    count = std::max(1, count);
    while (labels_.size() > count) {
        removePicture(int(labels_.size()) - 1);
        retire(labels_.takeLast());
        pictures_.removeLast();
    }
}

void TextBoxViews::placeLabel(int i, bool visible)
{
    TextLabelView *l = ensureLabel(i);
    const TextBox &box = ws_.doc.textBoxes.at(i);
    l->setBox(box);
    const QSize size = TextBoxSizePx(box, ws_.scale);
    l->setGeometry(ws_.scale.pxFromTwX(box.leftTw), ws_.scale.pxFromTwY(box.topTw), size.width(), size.height());
    l->setVisible(visible);
    if (visible)
        l->raise();
}

void TextBoxViews::showBox(int i)
{
    if (i < 0 || i >= ws_.doc.textBoxes.size())
        return;
    const int angle = ws_.doc.textBoxes.at(i).rotationAngle;
    if (angle == 0) {
        removePicture(i);
        placeLabel(i, true);
        return;
    }
    placeLabel(i, false);
    ensurePicture(i);
    RotateText3(ws_, *this, i, angle);
}

void TextBoxViews::setPicture(int i, const QPixmap &pixmap, int leftTw, int topTw)
{
    QLabel *p = ensurePicture(i);
    p->setPixmap(pixmap);
    p->setGeometry(ws_.scale.pxFromTwX(leftTw), ws_.scale.pxFromTwY(topTw), pixmap.width(), pixmap.height());
    p->show();
    p->raise();
}

void TextBoxViews::hideAll()
{
    for (QLabel *l : labels_)
        l->hide();
    for (QLabel *p : pictures_)
        if (p)
            p->hide();
}

void TextBoxViews::rebuild()
{
    const int n = int(ws_.doc.textBoxes.size());
    trimTo(n);
    for (int i = 0; i < labels_.size(); ++i)
        removePicture(i);
    if (n == 0) {
        labels_.at(0)->setBox(TextBox{});
        labels_.at(0)->hide();
        return;
    }
    for (int i = 0; i < n; ++i)
        showBox(i);
}

void TextBoxViews::showStartMarker(int leftTw, int topTw, int heightTw)
{
    const auto &s = ws_.scale;
    imgStart_->setGeometry(s.pxFromTwX(leftTw), s.pxFromTwY(topTw), 2, std::max(1, s.pxFromTwY(heightTw)));
    imgStart_->show();
    imgStart_->raise();
}

void TextBoxViews::hideStartMarker() { imgStart_->hide(); }

void TextBoxViews::showHint(int leftTw, int topTw)
{
    lblBoxShift_->move(ws_.scale.pxFromTwX(leftTw), ws_.scale.pxFromTwY(topTw));
    lblBoxShift_->show();
    lblBoxShift_->raise();
}

void TextBoxViews::hideHint() { lblBoxShift_->hide(); }

bool TextBoxViews::eventFilter(QObject *watched, QEvent *event)
{
    const QVariant index = watched->property("textIndex");
    if (!index.isValid())
        return false;
    const int i = index.toInt();
    if (event->type() == QEvent::MouseButtonDblClick) {
        emit doubleClicked(i);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *e = static_cast<QMouseEvent *>(event);
        const int button = e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 1;
        int modifiers = 0;
        if (e->modifiers() & Qt::ShiftModifier)
            modifiers |= 1;
        if (e->modifiers() & Qt::ControlModifier)
            modifiers |= 2;
        emit pressed(i, button, e->position().x() * ws_.scale.tppX, e->position().y() * ws_.scale.tppY, modifiers);
        return true;
    }
    return false;
}
