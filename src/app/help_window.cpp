#include "help_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kHelpTitle = QStringLiteral("ペロリン ヘルプ");
const QString kContentsPage = QStringLiteral("index.html");

// Below the window it helps with, a help window keeps at least this height
// before it may move up over that window.
constexpr int kMinimumHeightBelow = 300;
// Beside the window, a help window narrower than the wanted width keeps at
// least this width before it goes below instead.
constexpr int kMinimumWidthBeside = 480;

QToolButton *navigationButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &tip,
                              Qt::ToolButtonStyle style, const QString &text = {})
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setText(text.isEmpty() ? tip : text);
    button->setToolButtonStyle(style);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

}  // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("HelpWindow");
    setWindowTitle(kHelpTitle);
    resize(760, 640);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    back_ = navigationButton(this, "helpBack", QStyle::SP_ArrowBack, QStringLiteral("戻る"), Qt::ToolButtonIconOnly);
    forward_ =
        navigationButton(this, "helpForward", QStyle::SP_ArrowForward, QStringLiteral("進む"), Qt::ToolButtonIconOnly);
    contents_ = navigationButton(this, "helpContents", QStyle::SP_DirHomeIcon, QStringLiteral("目次"),
                                 Qt::ToolButtonTextBesideIcon, QStringLiteral("目次"));
    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(contents_);
    bar->addStretch();
    column->addLayout(bar);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    browser_->setSearchPaths({QStringLiteral(":/help")});
    browser_->setOpenExternalLinks(false);
    column->addWidget(browser_);
    setFocusProxy(browser_);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents_, &QToolButton::clicked, this, [this] { showPage(kContentsPage); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);

    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

// The pages' titles already name the program ("印刷 - ペロリン ヘルプ").
void HelpWindow::updateTitle()
{
    const QString title = browser_->documentTitle().trimmed();
    setWindowTitle(title.isEmpty() ? kHelpTitle : title);
}

QString HelpWindow::pageForContext(int context)
{
    static const QHash<int, QString> pages = {
        {0, "index.html"}, {20, "scanner.html"}, {40, "seals.html"},
        {52, "printing.html"}, {60, "overview.html"}, {70, "shapes.html"},
    };
    return pages.value(context, kContentsPage);
}

void HelpWindow::showPage(const QString &page)
{
    browser_->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
}

QString HelpWindow::currentPage() const { return browser_->source().fileName(); }

QRect HelpWindow::placeBeside(const QRect &anchorFrame, QSize size, const QRect &screen)
{
    size = size.boundedTo(screen.size());
    const int topBeside = std::clamp(anchorFrame.top(), screen.top(), screen.bottom() + 1 - size.height());
    if (anchorFrame.right() + size.width() <= screen.right())
        return {QPoint(anchorFrame.right() + 1, topBeside), size};
    if (anchorFrame.left() - size.width() >= screen.left())
        return {QPoint(anchorFrame.left() - size.width(), topBeside), size};
    // Narrower beside it, while a page still reads well at that width.
    const int roomRight = screen.right() - anchorFrame.right();
    const int roomLeft = anchorFrame.left() - screen.left();
    if (std::max(roomRight, roomLeft) >= kMinimumWidthBeside) {
        const QSize narrow(std::max(roomRight, roomLeft), size.height());
        const int left = roomRight >= roomLeft ? anchorFrame.right() + 1 : screen.left();
        return {QPoint(left, topBeside), narrow};
    }

    // Below: as high as the anchor's bottom edge allows, shortened down to
    // kMinimumHeightBelow, and only then moved up over the anchor.
    const int left = std::clamp(anchorFrame.left(), screen.left(), screen.right() + 1 - size.width());
    const int keep = std::min(size.height(), kMinimumHeightBelow);
    const int top = std::max(screen.top(), std::min(anchorFrame.bottom() + 1, screen.bottom() + 1 - keep));
    size.setHeight(std::min(size.height(), screen.bottom() + 1 - top));
    return {QPoint(left, top), size};
}

void HelpWindow::placeBeside(const QWidget *anchor)
{
    if (!anchor)
        return;
    const QScreen *screen = anchor->screen();
    if (!screen)
        return;
    // The frame is not known before the window is first shown; until then
    // take it to be as wide as the anchor's.
    QSize frameExtra = frameGeometry().size() - size();
    if (frameExtra.isNull())
        frameExtra = anchor->frameGeometry().size() - anchor->size();
    const QRect place = placeBeside(anchor->frameGeometry(), size() + frameExtra, screen->availableGeometry());
    resize(place.size() - frameExtra);
    move(place.topLeft());
}

void HelpWindow::keepOnScreen()
{
    const QScreen *on = screen();
    if (!on)
        return;
    const QRect free = on->availableGeometry();
    const QRect frame = frameGeometry();
    if (free.contains(frame))
        return;
    const QSize extra = frame.size() - size();
    const QSize fits = frame.size().boundedTo(free.size());
    if (fits != frame.size())
        resize(fits - extra);
    move(std::clamp(frame.left(), free.left(), free.right() + 1 - fits.width()),
         std::clamp(frame.top(), free.top(), free.bottom() + 1 - fits.height()));
}

void HelpWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && onClosing)
        onClosing(size());
}

void HelpWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    framePending_ = true;
    keepOnScreen();
}

// The window manager reports where it put the frame with a move: only then
// is the frame's real size known.
void HelpWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (framePending_ && isVisible() && frameGeometry().size() != size()) {
        framePending_ = false;
        keepOnScreen();
    }
}

void HelpService::setWindowSize(QSize size)
{
    // Nothing stored (0) or too small to read in: keep what there is.
    if (size.width() >= 200 && size.height() >= 150)
        *size_ = size;
}

namespace {

// While a modal dialog is open the help window is its child window, else
// the dialog's modality would block it (and window managers keep a
// parentless window under the dialog's main window). When the dialog goes
// away, the window becomes a window of its own again, where it was.
class ModalOwner : public QObject {
public:
    ModalOwner(HelpWindow *help, QWidget *modal) : QObject(help), help_(help), modal_(modal)
    {
        modal->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A dialog hides when it is closed; one deleted while still shown
        // takes the help window with it (the service then opens a new one).
        if (watched == modal_ && event->type() == QEvent::Hide) {
            modal_->removeEventFilter(this);
            const bool shown = help_->isVisible();
            const QRect frame = help_->frameGeometry();
            const QSize inner = help_->size();
            help_->setParent(nullptr, Qt::Window);
            help_->resize(inner);
            help_->move(frame.topLeft());
            if (shown)
                help_->show();
            deleteLater();
        }
        return false;
    }

private:
    HelpWindow *help_;
    QPointer<QWidget> modal_;
};

}  // namespace

void HelpService::belongTo(QWidget *modal)
{
    const bool shown = window_->isVisible();
    const QRect frame = window_->frameGeometry();
    const QSize inner = window_->size();
    window_->setParent(modal, Qt::Window);
    window_->resize(inner);
    if (shown)
        window_->move(frame.topLeft());
    new ModalOwner(window_, modal);
}

void HelpService::showContext(int context, QWidget *beside)
{
    if (!window_) {
        window_ = new HelpWindow;
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->resize(*size_);
        window_->onClosing = [size = size_](QSize at) { *size = at; };
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window_ && !window_->isAncestorOf(modal) && modal != window_->parentWidget()) {
        belongTo(modal);
        beside = modal;
    }
    window_->showPage(HelpWindow::pageForContext(context));
    if (!window_->isVisible()) {
        if (!beside && QApplication::activeWindow() != window_)
            beside = QApplication::activeWindow();
        window_->placeBeside(beside);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void HelpService::closeAll()
{
    if (window_)
        window_->close();
}
