/*
 * Builds the window of shape buttons and turns a press into the choice of a drawing tool. The
 * button index ties it together: toolOfButton gives the tool for an index, and the icon, the
 * checked state and press() all rely on it. For a shape with a line style, press() selects the
 * tool first, then sets up the style palette and shows it last. The check mark, the seal and the
 * correction pen hide the style palette instead.
 */
#include "shape_palette.h"

#include "draw_item.h"
#include "style_palette.h"
#include "tool_switch.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

// Listed in the index order of toolOfButton, so the two must change together. Each name serves as
// tooltip and accessible name.
const std::array<const char *, ShapePalette::kButtons> ShapePalette::kButtonNames = {
    "直線", "クロス", "カプセル", "四角形", "横線", "縦線", "斜線（／）",
    "斜線（＼）", "格子", "斜め格子", "塗りつぶし", "楕円", "チェック", "電子印鑑",
};

namespace {

constexpr int kIconPx = 22;

// The button's picture is the shape itself, drawn as the canvas draws it.
QIcon shapeIcon(ToolState tool)
{
    QImage img(kIconPx, kIconPx, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    if (tool == ToolState::Seal) {  // a red ring with its character
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawEllipse(3, 3, 15, 15);
        QFont f = p.font();
        f.setPixelSize(10);
        p.setFont(f);
        p.drawText(QRect(3, 3, 16, 16), Qt::AlignCenter, QStringLiteral("印"));
        return QIcon(QPixmap::fromImage(img));
    }
    // The tool's number is also the item kind, which lets a one-row throwaway document go through
    // DrawItem.
    const int kind = ToolNumber(tool);
    Document doc;
    const int r = doc.items.append();
    // At 15 twips to a pixel these are 45 and 270, so the shape runs from pixel 3 to pixel 18 of
    // the icon.
    const int m = 3 * 15, far = (kIconPx - 4) * 15;
    doc.items.Kind(r) = kind;
    doc.items.X1(r) = m;
    // Kind 1 starts at the bottom and ends at the top, a rising line. Kind 3 ends at 45 + 120 =
    // 165, which makes a box 15 pixels wide and 8 high.
    doc.items.Y1(r) = kind == 1 ? far : m;
    doc.items.X2(r) = far;
    doc.items.Y2(r) = kind == 1 ? m : (kind == 3 ? m + 8 * 15 : far);
    doc.items.PenWidth(r) = 1;
    // Kind 14 takes 255 in all three key columns, the values PlaceCheckMark stores; for the other
    // kinds this column is a colour index.
    doc.items.ColorOrKey(r) = kind == 14 ? 255 : 0;
    doc.items.KeyGreen(r) = kind == 14 ? 255 : 0;
    doc.items.KeyBlue(r) = kind == 14 ? 255 : 0;
    PageTarget t;
    t.scale = SurfaceScale::screenOf(units::PixelScale{});
    DrawItem(p, doc, r, t);
    return QIcon(QPixmap::fromImage(img));
}

QIcon correctionPenIcon()
{
    QImage img(kIconPx, kIconPx, QImage::Format_RGB32);
    img.fill(QColor(150, 150, 150));
    QPainter p(&img);
    p.fillRect(4, 6, 14, 10, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(4, 6, 13, 9);
    return QIcon(QPixmap::fromImage(img));
}

QToolButton *iconButton(QWidget *parent, const QString &name, const QString &tip, const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(kIconPx, kIconPx));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    // A right click then arrives as customContextMenuRequested, so it acts only on buttons for
    // which the constructor connects that signal.
    b->setContextMenuPolicy(Qt::CustomContextMenu);  // the right button presses too
    return b;
}

}  // namespace

ToolState ShapePalette::toolOfButton(int index)
{
    // Buttons 0 to 10 follow the tool numbers from Line upwards, so button 3 is Line's number plus
    // 3. The later ones are mapped singly, and Text stands for an index with no button.
    if (index >= 0 && index <= 10)
        return ToolState(ToolNumber(ToolState::Line) + index);
    switch (index) {
    case 11: return ToolState::Ellipse;
    case 12: return ToolState::CheckMark;
    case 13: return ToolState::Seal;
    default: return ToolState::Text;
    }
}

ShapePalette::ShapePalette(ToolSwitch &tools, StylePalette &style, QWidget *owner)
    : ToolWindow(owner), tools_(tools), style_(style)
{
    setObjectName("frmShape");
    setWindowTitle(QStringLiteral("図形"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    // One exclusive group holds the shapes and the correction pen, so checking one releases the
    // other. The seal button stays out, and pressing it leaves the current choice checked.
    auto *chosen = new QButtonGroup(this);
    chosen->setExclusive(true);
    for (int i = 0; i < kButtons; ++i) {
        const QString name = QString::fromUtf8(kButtonNames[std::size_t(i)]);
        QToolButton *b = iconButton(this, QStringLiteral("cmdShape(%1)").arg(i), name, shapeIcon(toolOfButton(i)));
        // The chosen drawing tool stays pressed; the seal button only opens a window.
        if (toolOfButton(i) != ToolState::Seal) {
            b->setCheckable(true);
            chosen->addButton(b);
        }
        connect(b, &QToolButton::clicked, this, [this, i] { press(i); });
        connect(b, &QToolButton::customContextMenuRequested, this, [this, i] { press(i); });
        // Two columns: index 5 goes to row 2, column 1. Fourteen buttons fill rows 0 to 6, the
        // correction pen takes row 7 and the close button row 8.
        grid->addWidget(b, i / 2, i % 2);
        cmdShape_[std::size_t(i)] = b;
    }
    allDell_ = iconButton(this, QStringLiteral("allDell"), QStringLiteral("修正ペン"), correctionPenIcon());
    allDell_->setCheckable(true);
    chosen->addButton(allDell_);
    connect(allDell_, &QToolButton::clicked, this, &ShapePalette::pressCorrectionPen);
    grid->addWidget(allDell_, kButtons / 2, 0);
    command1_ = new QPushButton(QStringLiteral("閉じる"), this);
    command1_->setObjectName("Command1");
    // Both windows go together; the selected tool is not changed.
    connect(command1_, &QPushButton::clicked, this, [this] {
        hide();
        style_.hide();
    });
    grid->addWidget(command1_, kButtons / 2 + 1, 0, 1, 2);
}

void ShapePalette::press(int index)
{
    const ToolState tool = toolOfButton(index);
    if (tool == ToolState::Text)
        return;
    if (tool == ToolState::Seal) {
        // The seal manager arms the seal tool once a seal is chosen.
        style_.hide();
        // The callback may be unset, and then only the style palette is hidden. No tool has been
        // selected at this point, so the current one stays.
        if (openSeals_)
            openSeals_();
        return;
    }
    tools_.select(tool, ToolOrigin::Palette);
    button(index)->setChecked(true);  // the right button presses it too
    const int kind = ToolNumber(tool);
    style_.setTool(kind);
    if (tool == ToolState::CheckMark) {
        style_.hide();
        return;
    }
    const bool hatchOrFill = kind >= int(ItemKind::HorizontalHatch) && kind <= int(ItemKind::FilledBox);
    // FinishShape stores line style 0 for hatches and fills whatever is chosen, so the lists are
    // switched off for them.
    style_.setListsEnabled(!hatchOrFill);
    if (kind == 3 || kind == 13)
        style_.resetKindUnlessThinnest();
    style_.showBeside(this);
}

void ShapePalette::pressCorrectionPen()
{
    // FinishShape ignores the chosen line kind and colour for this pen. setTool is not called
    // either, so the style palette keeps the kind it was last given.
    style_.hide();
    tools_.select(ToolState::CorrectionPen, ToolOrigin::Palette);
    allDell_->setChecked(true);
}

void ShapePalette::showPalette()
{
    // Placed on the first showing only; later ones leave the window where it is. An available area
    // of 1920 by 1080 at the origin gives (1440, 360).
    if (!placed_) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        adjustSize();
        move(area.x() + area.width() * 3 / 4, area.y() + area.height() / 3);
        placed_ = true;
    }
    show();
    raise();
}
