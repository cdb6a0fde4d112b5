/*
 * Builds the three lists and turns the user's picks into a ShapeStyle. A pick updates the
 * remembered text of its list, and resolve works from those texts, not from the list positions.
 * Code that moves a width or kind list itself must therefore set the matching text too, or the
 * palette would show one style and draw another. The first item of the width and kind lists is the
 * neutral choice that resets go back to.
 */
#include "style_palette.h"

#include "shape_styles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

QIcon swatch(const QColor &color)
{
    // drawRect covers one pixel more than the size given, so 15 by 11 puts the frame on the outer
    // pixels of the 16 by 12 image.
    QPixmap pm(16, 12);
    pm.fill(color);
    QPainter p(&pm);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 15, 11);
    return QIcon(pm);
}

bool forcesThinPatterns(int kind) { return kind == 3 || kind == 13; }

}  // namespace

StylePalette::StylePalette(QWidget *owner) : ToolWindow(owner)
{
    setObjectName("frmConf");
    setWindowTitle(QStringLiteral("図形のスタイル"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    const char *captions[3] = {"罫線のサイズ", "罫線の種類", "図形の色"};
    for (int i = 0; i < 3; ++i) {
        captions_[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        captions_[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        grid->addWidget(captions_[i], i, 0);
    }
    imgComSize_ = new QComboBox(this);
    imgComSize_->setObjectName("imgComSize");
    // Items keep the order of the table, so its first entry is the one that index 0 means
    // throughout this class.
    for (const ListEntry &e : kLineWidths)
        imgComSize_->addItem(e.textString(), QString::fromLatin1(e.key));
    imgComKind_ = new QComboBox(this);
    imgComKind_->setObjectName("imgComKind");
    for (const ListEntry &e : kLineKinds)
        imgComKind_->addItem(e.textString(), QString::fromLatin1(e.key));
    imgComColor_ = new QComboBox(this);
    imgComColor_->setObjectName("imgComColor");
    for (const ListEntry &e : kShapeColors)
        imgComColor_->addItem(swatch(ShapeColor(e.value)), e.textString(), QString::fromLatin1(e.key));
    grid->addWidget(imgComSize_, 0, 1);
    grid->addWidget(imgComKind_, 1, 1);
    grid->addWidget(imgComColor_, 2, 1);
    command2_ = new QPushButton(QStringLiteral("閉じる"), this);
    command2_->setObjectName("Command2");
    grid->addWidget(command2_, 3, 1, Qt::AlignRight);
    connect(command2_, &QPushButton::clicked, this, &QWidget::hide);

    // The activated signal comes from user choices alone, so the starting texts are set here by
    // hand.
    widthText_ = imgComSize_->itemText(0);
    kindText_ = imgComKind_->itemText(0);
    colorText_ = imgComColor_->itemText(0);
    connect(imgComSize_, &QComboBox::activated, this, &StylePalette::chooseWidth);
    connect(imgComKind_, &QComboBox::activated, this, &StylePalette::chooseKind);
    connect(imgComColor_, &QComboBox::activated, this, [this] { colorText_ = imgComColor_->currentText(); });
}

void StylePalette::setTool(int kind) { tool_ = kind; }

// For the two forced kinds the latest pick wins: a width other than the first sends the line kind
// back to its first item, and chooseKind does the reverse. setCurrentIndex does not emit
// activated, so the two handlers do not call each other.
void StylePalette::chooseWidth(int index)
{
    widthText_ = imgComSize_->itemText(index);
    if (forcesThinPatterns(tool_) && index != 0) {
        imgComKind_->setCurrentIndex(0);
        kindText_ = imgComKind_->itemText(0);
    }
}

void StylePalette::chooseKind(int index)
{
    kindText_ = imgComKind_->itemText(index);
    if (forcesThinPatterns(tool_) && index != 0) {
        imgComSize_->setCurrentIndex(0);
        widthText_ = imgComSize_->itemText(0);
    }
}

// The colour list is left alone. Disabling discards the chosen width and kind; enabling again does
// not bring them back.
void StylePalette::setListsEnabled(bool enabled)
{
    for (QComboBox *list : {imgComSize_, imgComKind_})
        list->setEnabled(enabled);
    const QColor caption = enabled ? QColor(Qt::black) : QColor(128, 128, 128);
    // The labels themselves stay enabled, so their grey is set through the palette.
    for (QLabel *label : {captions_[0], captions_[1]}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, caption);
        label->setPalette(pal);
    }
    if (!enabled) {
        imgComSize_->setCurrentIndex(0);
        imgComKind_->setCurrentIndex(0);
        widthText_ = imgComSize_->itemText(0);
        kindText_ = imgComKind_->itemText(0);
    }
}

void StylePalette::resetKindUnlessThinnest()
{
    if (imgComSize_->currentIndex() == 0)
        return;
    imgComKind_->setCurrentIndex(0);
    kindText_ = imgComKind_->itemText(0);
}

ShapeStyle StylePalette::resolve(int kind) const
{
    ShapeStyle style;
    style.width = LineWidthOfText(widthText_);
    ResolveShapeStyle(kindText_, colorText_, style.lineKind, style.colorIndex);
    // Comes last to override the remembered kind, which itself is kept: a dashed choice is back
    // for the next shape with an outline.
    if (kind >= 5 && kind <= 11)
        style.lineKind = 0;
    return style;
}

void StylePalette::showBeside(const QWidget *shapePalette)
{
    // Without a shape palette the window is shown unplaced, and a later call can still place it.
    if (!placed_ && shapePalette) {
        // The window has not been laid out before its first showing, so its height is settled
        // here.
        adjustSize();
        const QRect s = shapePalette->frameGeometry();
        // QRect's right and bottom are the last pixels inside: with bottom 499 and height 120 the
        // top is 380, and the window covers 380 to 499.
        move(s.right() + 1, s.bottom() - frameGeometry().height() + 1);
        placed_ = true;
    }
    show();
    raise();
}
