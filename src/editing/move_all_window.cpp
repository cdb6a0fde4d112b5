#include "move_all_window.h"

#include "button_bevel.h"
#include "move_all.h"
#include "status_line.h"
#include "workspace.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kArrowPx = 30;
// Top-left of each arrow in the client area, in direction order.
constexpr std::array<QPoint, 4> kArrowAt{QPoint(80, 70), QPoint(48, 102), QPoint(80, 134), QPoint(112, 102)};
constexpr std::array<const char *, 4> kArrowTips{"上へ0.5mm移動", "左へ0.5mm移動", "下へ0.5mm移動",
                                                 "右へ0.5mm移動"};

}  // namespace

MoveAllWindow::MoveAllWindow(Workspace &ws, ToolHost &host, QWidget *owner)
    : ToolWindow(owner), ws_(ws), host_(host)
{
    setObjectName(QStringLiteral("frmIdou"));
    setWindowTitle(QStringLiteral("全データ移動"));
    setFixedSize(kSizePx, kSizePx);

    label5_ = new QLabel(QStringLiteral("全編集データを 0.5mm 単位で移動します。"), this);
    label5_->setObjectName(QStringLiteral("Label5"));
    label5_->setGeometry(24, 32, 145, 33);
    label5_->setWordWrap(true);
    // 10 points on a 96-dpi screen, scaled with the screen's twips per pixel.
    QFont font = label5_->font();
    font.setPointSize(std::max(1, ws.scale.tppX * 10 / 15));
    label5_->setFont(font);

    for (int i = 0; i < 4; ++i) {
        auto *b = new PictureButton(QString::fromUtf8(kArrowTips[std::size_t(i)]),
                                    [i](QPainter &p, const QRect &r) { DrawGreenArrow(p, r, i); }, this);
        b->setObjectName(QStringLiteral("picMig(%1)").arg(i));
        b->setGeometry(QRect(kArrowAt[std::size_t(i)], QSize(kArrowPx, kArrowPx)));
        b->onPress = [b] { ButtonBevel(b, 2); };
        b->onRelease = [b] { ButtonBevel(b, 3); };
        b->onClick = [this, i] { click(i); };
        picMig_[std::size_t(i)] = b;
    }

    command7_ = new QPushButton(QStringLiteral("×"), this);
    command7_->setObjectName(QStringLiteral("Command7"));
    command7_->setGeometry(176, 0, 16, 16);
    command7_->setToolTip(QStringLiteral("閉じる"));
    command7_->setAccessibleName(QStringLiteral("閉じる"));
    command7_->setFocusPolicy(Qt::NoFocus);
    connect(command7_, &QPushButton::clicked, this, &QWidget::hide);
}

void MoveAllWindow::click(int direction)
{
    // The text box the start point readout names moves too: it follows.
    StatusLine status(host_);
    int described = -1;
    for (int i = 0; i < ws_.doc.textBoxes.size() && described < 0; ++i)
        if (status.describes(ws_.doc.textBoxes.at(i)))
            described = i;
    MoveEverything(ws_, direction);
    if (described >= 0)
        status.describeBox(ws_.doc.textBoxes.at(described));
}

void MoveAllWindow::showWindow()
{
    if (!placed_) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
        closedAt_ = QPoint(area.x() + area.width() * 3 / 4, area.y() + area.height() / 3);
        placed_ = true;
    }
    move(closedAt_);
    show();
    raise();
}

void MoveAllWindow::hideEvent(QHideEvent *event)
{
    // Every way of closing it (its own button, another tool, a press on the
    // canvas) keeps the place for the next opening; the window system hiding
    // it with a minimised owner does not count.
    if (!event->spontaneous())
        closedAt_ = pos();
    ToolWindow::hideEvent(event);
}
