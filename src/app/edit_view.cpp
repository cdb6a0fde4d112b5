/*
 * Builds the editing screen and keeps its parts in place: two toolbar rows, the page canvas with
 * its rulers inside a frame, scroll bars and a status bar. relayout is the centre: a resize or
 * showing the editor leads to it, with the orientation and maximised state kept from its last
 * call. It hands the window size in twips to view::computeEditLayout, turns the resulting
 * rectangles into pixels and ends in placeCanvas, which the scroll bars also call when they move.
 * The remaining methods write texts into the readouts or move the printable area lines.
 */
#include "edit_view.h"

#include "canvas_widget.h"
#include "overlay_commands.h"
#include "page_ruler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolBar>

namespace {

// A plain child widget paints no background of its own, so the palette colour shows only because
// autoFillBackground is on.
QWidget *solid(QWidget *parent, const char *name, const QColor &color)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    return w;
}

QLabel *statusLabel(QWidget *parent, const char *name, const QString &text, int minWidthPx = 0)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    if (minWidthPx)
        l->setMinimumWidth(minWidthPx);
    return l;
}

// A value readout of a fixed width: its neighbours stay put as it changes.
QLabel *fixedLabel(QWidget *parent, const char *name, int widthPx)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFixedWidth(widthPx);
    return l;
}

// Without focus, a click in the box does not take the keyboard away from the widget being worked
// in. The box grows into free room up to maxWidthPx; the minimum of 24 is a floor that callers may
// raise afterwards.
QLineEdit *readOnlyBox(QWidget *parent, const char *name, const QString &text, int maxWidthPx)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(24);
    // Read-only looks read-only: the window's colour, not an input field's.
    e->setFrame(false);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    e->setPalette(pal);
    e->setMaximumWidth(maxWidthPx);
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return e;
}

}  // namespace

EditView::EditView(const units::PixelScale &scale, QToolBar *toolbar1, QToolBar *toolbar2, QWidget *parent)
    : QWidget(parent), scale_(scale), toolbar1_(toolbar1), toolbar2_(toolbar2)
{
    setObjectName("EditView");
    // The toolbars come from outside and become children here, so relayout can place them in this
    // widget's coordinates and they are deleted with it.
    toolbar1_->setParent(this);
    toolbar2_->setParent(this);
    for (QToolBar *t : {toolbar1_, toolbar2_}) {
        t->setMovable(false);
        t->setFloatable(false);
        t->setIconSize(QSize(20, 20));
    }

    grayBottom_ = solid(this, "shpGrayBottom", QColor(128, 128, 128));
    frame_ = solid(this, "Picture1", QColor(160, 160, 160));
    // Frame and canvas share one parent, which clips whatever is scrolled beyond its edges. This
    // widget is created before the canvas and therefore lies below it.
    pageFrame_ = new QWidget(frame_);
    pageFrame_->setObjectName("shpFrame");
    // The selector matches the object name set above; renaming the widget without changing it here
    // loses the border.
    pageFrame_->setStyleSheet("#shpFrame { border: 1px solid black; background: transparent; }");
    canvas_ = new CanvasWidget(scale_, frame_);

    // Over the frame's top and left edges, above the page.
    topRuler_ = new PageRuler(Qt::Horizontal, scale_, frame_);
    leftRuler_ = new PageRuler(Qt::Vertical, scale_, frame_);
    connect(canvas_, &CanvasWidget::moved, this, [this](const PagePointer &p) {
        topRuler_->setPointerTw(p.xTw);
        leftRuler_->setPointerTw(p.yTw);
    });

    static const char *lineNames[4] = {"Line1", "Line2", "Line3", "Line4"};
    // As children of the canvas the lines scroll with the page, and their positions count from the
    // page's top left corner.
    for (int i = 0; i < 4; ++i)
        lines_[i] = solid(canvas_, lineNames[i], QColor(0, 160, 255));
    // Gives the lines a place from default metrics until a caller passes those of a printer.
    setPrintableArea(PrinterMetrics{});

    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName("HScroll1");
    vscroll_ = new QScrollBar(Qt::Vertical, this);
    vscroll_->setObjectName("VScroll1");
    corner_ = solid(this, "picSumi", palette().color(QPalette::Button));
    connect(hscroll_, &QScrollBar::valueChanged, this, [this] { placeCanvas(); });
    connect(vscroll_, &QScrollBar::valueChanged, this, [this] { placeCanvas(); });

    status_ = new QWidget(this);
    status_->setObjectName("picStatus");
    status_->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(status_);
    row->setContentsMargins(6, 1, 6, 1);
    row->setSpacing(6);
    // Left to right as the readouts are read: "｛Hello････｝の始点 39.9:  27.8".
    // The value labels keep their widths, so nothing moves as they change.
    const QFontMetrics fm(status_->font());
    // The width of the longest expected value plus 4 pixels of room, measured in the status bar's
    // own font. The position readouts share it.
    const int position = fm.horizontalAdvance(QStringLiteral("-000.0:  -000.0")) + 4;
    row->addWidget(statusLabel(status_, "Label1", "現在位置(mm)"));
    lblPointer_ = fixedLabel(status_, "lblPointer", position);
    row->addWidget(lblPointer_);
    label2_ = fixedLabel(status_, "Label2", fm.horizontalAdvance(QStringLiteral("｛あいうえお")) + 2);
    label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label2_);
    label4_ = fixedLabel(status_, "Label4", fm.horizontalAdvance(QStringLiteral("････｝の始点")) + 2);
    label4_->setText(QStringLiteral("始点"));
    row->addWidget(label4_);
    lblEnd_ = fixedLabel(status_, "lblEnd", position);
    row->addWidget(lblEnd_);
    row->addWidget(statusLabel(status_, "Label3", "移動距離"));
    lblMove_ = fixedLabel(status_, "lblMove", position);
    row->addWidget(lblMove_);
    // Takes the free room and never asks for more: a long message is cut,
    // the readouts keep their places (the tooltip has it whole).
    lblMessage_ = new QLabel(status_);
    lblMessage_->setObjectName("lblMessage");
    lblMessage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(lblMessage_, 1);
    // The printer and paper readouts give way when the window is too narrow
    // for all: the position readouts matter while editing, and the print
    // dialog names the printer and paper anyway.
    QLabel *printerCaption = statusLabel(status_, "txtPrinterName", "プリンタ");
    txtPrinter_ = readOnlyBox(status_, "txtPrinter", "Printer: not found", 220);
    QLabel *paperCaption = statusLabel(status_, "txtPapersize", "用紙サイズ");
    txtPaper_ = readOnlyBox(status_, "txtPaper", QString(), 180);
    // The printer box has stretch 2 and the paper box 1, so spare room goes to the printer name
    // first, until each box reaches its maximum of 220 or 180 pixels.
    for (QWidget *w : {static_cast<QWidget *>(printerCaption), static_cast<QWidget *>(txtPrinter_)})
        row->addWidget(w, w == txtPrinter_ ? 2 : 0);
    for (QWidget *w : {static_cast<QWidget *>(paperCaption), static_cast<QWidget *>(txtPaper_)})
        row->addWidget(w, w == txtPaper_ ? 1 : 0);
    printerReadouts_ = {printerCaption, txtPrinter_, paperCaption, txtPaper_};
    txtPrinter_->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Printer: not")));
    txtPaper_->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("A4 210x297")));
    // Taken after the minimum widths are set and while the four printer and paper widgets still
    // count. A layout leaves hidden widgets out, so measuring later could give too small a limit
    // and bring the readouts back without room for them.
    widthForAllReadouts_ = row->minimumSize().width();

    // A toolbar has no stretch of its own; the expanding spacer pushes the file name box to the
    // right end.
    auto *spacer = new QWidget(toolbar2_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar2_->addWidget(spacer);
    txtOpenFileName_ = readOnlyBox(toolbar2_, "txtOpenFileName", kFileNameNone, 320);
    toolbar2_->addWidget(txtOpenFileName_);

    // Stacking, bottom to top: grey shape, frame, bars, status.
    grayBottom_->lower();
    frame_->raise();
    hscroll_->raise();
    vscroll_->raise();
    corner_->raise();
    status_->raise();
    toolbar1_->raise();
    toolbar2_->raise();
}

// Width and height are converted by themselves and not as the difference of converted edges, so
// rounding does not make the size depend on the position.
QRect EditView::toPx(const TwRect &r) const
{
    return QRect(scale_.pxFromTwX(r.left), scale_.pxFromTwY(r.top), scale_.pxFromTwX(r.width),
                 scale_.pxFromTwY(r.height));
}

void EditView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout(landscape_, maximised_);
}

// editingShown_ must change before relayout is called, which returns early while it is false. Size
// changes missed while hidden are caught up here on showing.
void EditView::setEditingShown(bool shown)
{
    editingShown_ = shown;
    for (QWidget *w : {static_cast<QWidget *>(toolbar1_), static_cast<QWidget *>(toolbar2_), grayBottom_, frame_,
                       static_cast<QWidget *>(hscroll_), static_cast<QWidget *>(vscroll_), corner_, status_})
        w->setVisible(shown);
    // Has to follow the loop: that shows both scroll bars and the corner, and relayout hides again
    // those the layout does not use.
    if (shown)
        relayout(landscape_, maximised_);
}

void EditView::relayout(bool landscape, bool maximised)
{
    // Stored even while the editor is hidden, so that showing it later uses the latest orientation
    // and state.
    landscape_ = landscape;
    maximised_ = maximised;
    if (!editingShown_)
        return;
    // Two rows of equal height; an odd pixel is dropped, so 57 gives two rows of 28.
    const int topRowPx = scale_.pxFromTwY(view::kTopAreaTw) / 2;
    toolbar1_->setGeometry(0, 0, width(), topRowPx);
    toolbar2_->setGeometry(0, topRowPx, width(), topRowPx);
    placeStatusBar(width(), height());

    const int pageW = landscape ? units::kA4LongTw : units::kA4ShortTw;
    const int pageH = landscape ? units::kA4ShortTw : units::kA4LongTw;
    if (canvas_->pageWidthTw() != pageW || canvas_->pageHeightTw() != pageH)
        canvas_->setPageSizeTw(pageW, pageH);

    const auto layout = view::computeEditLayout(double(width()) * scale_.tppX, double(height()) * scale_.tppY,
                                                landscape, scale_);
    // With no layout, the frame, rulers and scroll bars keep their last geometry. The toolbars,
    // the status bar and the page size have been updated by then.
    if (!layout)
        return;
    const EditLayout &l = *layout;

    frame_->setGeometry(toPx(l.picture1));
    const int ruler = PageRuler::kThicknessPx;
    topRuler_->setGeometry(0, 0, frame_->width(), ruler);
    // Starts below the top ruler, so the two do not overlap in the corner. The lower bound of 0
    // covers a frame shorter than the ruler is thick.
    leftRuler_->setGeometry(0, ruler, ruler, std::max(0, frame_->height() - ruler));
    topRuler_->setPageLengthTw(pageW);
    leftRuler_->setPageLengthTw(pageH);
    grayBottom_->setGeometry(toPx(l.grayBottom));
    for (auto [bar, b] : {std::pair{hscroll_, &l.hscroll}, std::pair{vscroll_, &l.vscroll}}) {
        bar->setVisible(b->shown);
        if (!b->shown)
            continue;
        bar->setGeometry(toPx(b->rect));
        // A page that fits entirely leaves nothing to scroll.
        bar->setRange(0, std::max(0, b->maximum));
        // Steps of at least 1 keep the bar usable when the layout gives 0.
        bar->setPageStep(std::max(1, b->largeStep));
        bar->setSingleStep(std::max(1, b->smallStep));
    }
    // placeCanvas reads the value even when the bar is hidden. Left above 0, it would keep the
    // page shifted sideways with no bar to bring it back.
    if (!l.hscroll.shown)
        hscroll_->setValue(0);
    corner_->setVisible(l.cornerShown);
    if (l.cornerShown)
        corner_->setGeometry(toPx(l.corner));
    // Applies on each layout in the maximised state, so a resize there also returns the page to
    // its top left.
    if (maximised) {
        hscroll_->setValue(0);
        vscroll_->setValue(0);
    }
    // Called outright because valueChanged fires only on a real change, and a new size or
    // orientation can leave both values as they were.
    placeCanvas();
}

void EditView::placeCanvas()
{
    canvas_->move(scale_.pxFromTwX(view::canvasLeftTw(hscroll_->value(), scale_)),
                  scale_.pxFromTwY(view::canvasTopTw(vscroll_->value(), scale_)));
    const TwRect f = view::frameRect(vscroll_->value(), landscape_, scale_);
    pageFrame_->setGeometry(toPx(f));
    // Both positions count from the frame, and the difference puts the page edge in the ruler's
    // own coordinates. Were the rulers 20 pixels thick, a canvas at y 60 would give the left ruler
    // an origin of 40. So relayout must place the rulers before it gets here.
    topRuler_->setPageOriginPx(canvas_->x() - topRuler_->x());
    leftRuler_->setPageOriginPx(canvas_->y() - leftRuler_->y());
    topRuler_->raise();
    leftRuler_->raise();
}

void EditView::placeStatusBar(int widthPx, int heightPx)
{
    const int h = scale_.pxFromTwY(view::kStatusTw);
    status_->setGeometry(0, heightPx - h, widthPx, h);
    // The four widgets go or stay together; a window of exactly the measured width still shows
    // them.
    const bool roomForAll = widthPx >= widthForAllReadouts_;
    for (QWidget *w : printerReadouts_)
        w->setVisible(roomForAll);
}

// Only the bar's value is set; the move of the page follows from its valueChanged signal.
void EditView::wheel(int delta)
{
    vscroll_->setValue(view::wheelScroll(vscroll_->value(), delta, vscroll_->minimum(), vscroll_->maximum()));
}

void EditView::setPrintableArea(const PrinterMetrics &m)
{
    const int ox = m.PhysOffsetX, oy = m.PhysOffsetY, w = m.PrintableWidth, h = m.PrintableHeight;
    const auto place = [this](QWidget *line, int x1, int y1, int x2, int y2) {
        const int px1 = scale_.pxFromTwX(x1), py1 = scale_.pxFromTwY(y1);
        const int px2 = scale_.pxFromTwX(x2), py2 = scale_.pxFromTwY(y2);
        // Both end points belong to the line, hence the + 1: from 40 to 100 is 61 pixels. Equal
        // ends give 1, which is how a vertical or horizontal line gets its thickness.
        line->setGeometry(px1, py1, std::max(1, px2 - px1 + 1), std::max(1, py2 - py1 + 1));
    };
    place(lines_[0], ox, oy, ox, oy + h);
    place(lines_[1], ox, oy, ox + w, oy);
    // Order of the lines: left, top, right, bottom. The right one is drawn 15 twips and the bottom
    // one 30 twips inside the area: an offset of 300 and a width of 11000 put the right line at
    // 11285.
    place(lines_[2], ox + w - 15, oy, ox + w - 15, oy + h);
    place(lines_[3], ox, oy + h - 30, ox + w, oy + h - 30);
}

// setPrintableArea only moves the lines, so this choice survives a change of metrics.
void EditView::setPrintableLinesVisible(bool visible)
{
    linesVisible_ = visible;
    for (QWidget *l : lines_)
        l->setVisible(visible);
}

// The label names do not follow the readouts: the start point is in lblEnd_, its caption in
// label4_ and its owner in label2_.
QLabel *EditView::readout(StatusReadout which) const
{
    switch (which) {
    case StatusReadout::Pointer: return lblPointer_;
    case StatusReadout::StartCaption: return label4_;
    case StatusReadout::StartPoint: return lblEnd_;
    case StatusReadout::StartPointOwner: return label2_;
    case StatusReadout::Moved: return lblMove_;
    }
    // Reached only by a value outside the enum; statusText and setStatusText use the result
    // without a null check.
    return lblPointer_;
}

QString EditView::statusText(StatusReadout which) const { return readout(which)->text(); }

void EditView::setStatusText(StatusReadout which, const QString &text) { readout(which)->setText(text); }

void EditView::setPointerText(const QString &text) { lblPointer_->setText(text); }

// On the row the description stands left of the caption, followed by the value: "｛Hello",
// "････｝の始点", "39.9:  27.8".
void EditView::setStartPoint(const QString &caption, const QString &value, const QString &description)
{
    label4_->setText(caption);
    lblEnd_->setText(value);
    label2_->setText(description);
}

// Writes the same label as the value of setStartPoint, so the later of the two calls is what
// shows.
void EditView::setEndText(const QString &text) { lblEnd_->setText(text); }

void EditView::setMoveText(const QString &text) { lblMove_->setText(text); }

void EditView::setPrinterTexts(const QString &printer, const QString &paper)
{
    // A box narrower than its text shows the text's start, not its end.
    txtPrinter_->setText(printer);
    txtPrinter_->setCursorPosition(0);
    txtPaper_->setText(paper);
    txtPaper_->setCursorPosition(0);
}

void EditView::setMessageText(const QString &text)
{
    lblMessage_->setText(text);
    lblMessage_->setToolTip(text);
}

void EditView::setOpenFileName(const QString &text) { txtOpenFileName_->setText(text); }
