/*
 * Mirrors the text boxes of the model as child widgets of the canvas: a label for an upright box,
 * a rendered picture for a turned one. labels_ and pictures_ share the index of doc.textBoxes;
 * ensureLabel grows the lists, trimTo shrinks them, and pictures_ is at least as long as labels_.
 * showBox chooses the widget from the stored angle, and rebuild repeats that for the whole model.
 * While the text is baked, widgets are still filled and placed but stay hidden.
 */
#include "text_box_views.h"

#include "text_render.h"
#include "turned_text.h"
#include "vertical_text.h"

#include <QPainter>

TextLabelView::TextLabelView(const units::PixelScale &scale, QWidget *parent) : QLabel(parent), scale_(scale)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
}

void TextLabelView::setBox(const TextBox &box)
{
    box_ = box;
    // paintEvent draws from box_ and font(), not from this QLabel text. A change of colour alone
    // alters neither text nor font, hence the explicit update() at the end.
    setText(SplitTextLines(box.caption).join(QLatin1Char('\n')));
    setFont(TextBoxFont(box, scale_));
    update();
}

void TextLabelView::paintEvent(QPaintEvent *)
{
    // The same lines the canvas bakes, drawn from the label's own corner.
    QPainter p(this);
    if (IsVerticalFace(box_.fontName)) {
        DrawVerticalLines(p, SurfaceScale::screenOf(scale_), QPointF(0, 0), font(), ColorFromRgbValue(box_.foreColor),
                          SplitTextLines(box_.caption), LineHeightPx(box_.fontSize, scale_), 0);
        return;
    }
    DrawTextLines(p, SurfaceScale::screenOf(scale_), QPointF(0, 0), font(), ColorFromRgbValue(box_.foreColor),
                  SplitTextLines(box_.caption), LineHeightPx(box_.fontSize, scale_), 0);
}

TextBoxViews::TextBoxViews(QWidget *canvas, Workspace &ws) : QObject(canvas), canvas_(canvas), ws_(ws)
{
    imgStart_ = newView(QStringLiteral("imgStart"));
    imgStart_->setStyleSheet("background: rgb(255, 0, 0);");

    lblBoxShift_ = newView(QStringLiteral("lblBoxShift"));
    lblBoxShift_->setText(kBoxShiftHint);
    lblBoxShift_->setStyleSheet("background: rgb(255, 255, 225); color: black; border: 1px solid gray;");
    lblBoxShift_->adjustSize();

    // Slot 0 exists even when the model has no boxes. A child that is not hidden explicitly would
    // appear together with the canvas.
    ensureLabel(0)->hide();
    pictures_.append(nullptr);
}

QLabel *TextBoxViews::newView(const QString &name)
{
    auto *l = new QLabel(canvas_);
    l->setObjectName(name);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->hide();
    return l;
}

TextLabelView *TextBoxViews::ensureLabel(int i)
{
    while (labels_.size() <= i) {
        const int n = int(labels_.size());
        auto *l = new TextLabelView(ws_.scale, canvas_);
        l->setObjectName(QStringLiteral("lblTitle(%1)").arg(n));
        labels_.append(l);
        // The constructor leaves pictures_ one entry longer than labels_, so a null is added only
        // when the list falls short. ensurePicture indexes pictures_ right after this and relies
        // on the slot being there.
        if (pictures_.size() < labels_.size())
            pictures_.append(nullptr);
    }
    return labels_.at(i);
}

QLabel *TextBoxViews::ensurePicture(int i)
{
    ensureLabel(i);
    if (!pictures_.at(i)) {
        QLabel *p = newView(QStringLiteral("imgTitle(%1)").arg(i));
        p->setAttribute(Qt::WA_TranslucentBackground);
        pictures_[i] = p;
    }
    return pictures_.at(i);
}

void TextBoxViews::retire(QWidget *w)
{
    // A box can be removed while an event of the canvas is being handled,
    // so the widget goes out of sight now and away later.
    w->hide();
    // Until the event loop deletes it, the widget is still a child of the canvas. Without its
    // name, a lookup by name cannot find it in place of its successor.
    w->setObjectName(QString());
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
        // The picture goes first because its index comes from the size of labels_. That index is
        // at least 1 here, so the special case for element 0 is not met.
        removePicture(int(labels_.size()) - 1);
        retire(labels_.takeLast());
        pictures_.removeLast();
    }
}

void TextBoxViews::placeLabel(int i, bool visible)
{
    TextLabelView *l = ensureLabel(i);
    // The shown record's fields filled in; the model keeps the template.
    const TextBox box = TextBoxWithRecord(ws_.doc.textBoxes.at(i), ws_.data);
    l->setBox(box);
    const QSize size = TextBoxSizePx(box, ws_.scale);
    l->setGeometry(ws_.scale.pxFromTwX(box.leftTw), ws_.scale.pxFromTwY(box.topTw), size.width(), size.height());
    l->setVisible(visible && !ws_.textBaked());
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
    // The hidden label is still filled and placed, so label(i)->box() stays current while the
    // picture stands in for it.
    placeLabel(i, false);
    ensurePicture(i);
    showTurned(i, angle);
}

void TextBoxViews::showTurned(int i, int angle)
{
    if (i < 0 || i >= ws_.doc.textBoxes.size())
        return;
    if (TextLabelView *l = label(i))
        l->hide();
    const RotatedText r = RenderRotatedText(TextBoxWithRecord(ws_.doc.textBoxes.at(i), ws_.data), angle, ws_.scale, Qt::transparent);
    QLabel *p = ensurePicture(i);
    p->setPixmap(QPixmap::fromImage(r.image));
    // The image brings its own corner and size, since a turned text covers a different rectangle
    // from the upright box.
    p->setGeometry(ws_.scale.pxFromTwX(r.leftTw), ws_.scale.pxFromTwY(r.topTw), r.image.width(), r.image.height());
    p->setVisible(!ws_.textBaked());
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
    // A widget raises itself when shown, so going up the index stacks later boxes over earlier
    // ones.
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
