/*
 * Runs the modal window in which the text of a box is typed and styled. A caller prepares it with
 * prepareNewText or prepareEdit and then calls runPrepared; commit or cancel reports to sink_ and
 * closes through finish. font_ holds the chosen style: the controls write into it, and
 * SyncInputWindow copies it back to them. The controls do not exist until ensureBuilt has run, so
 * methods that can be called earlier test built_ or build first. Place and size are kept in twips
 * in ws_.textEntry and converted with ws_.scale.
 */
#include "text_entry_window.h"

#include "font_substitutions.h"
#include "prompts.h"
#include "settings.h"
#include "codepage.h"
#include "command_host.h"
#include "text_box_views.h"
#include "text_colors.h"
#include "text_render.h"
#include "vertical_text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QIconEngine>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// At 15 twips to a pixel this is 732 by 212 pixels without remainder. rememberGeometry compares
// for equality after a trip through pixels, so a size that does not divide evenly would not be
// recognised as the default.
constexpr int kDefaultWidthTw = 10980;
constexpr int kDefaultHeightTw = 3180;

QIcon swatch(std::uint32_t value)
{
    QPixmap pm(16, 12);
    pm.fill(ColorFromRgbValue(value));
    QPainter p(&pm);
    p.setPen(Qt::gray);
    // A one-pixel pen draws a rectangle one pixel wider and higher than the given size, so 15 by
    // 11 frames the 16 by 12 pixmap exactly. The frame keeps white visible on a white list.
    p.drawRect(0, 0, 15, 11);
    return QIcon(pm);
}

// An "A" in the attribute's style, painted when the button is first shown:
// each style is a face of its own to load, which the start should not wait for.
class AttributeIconEngine : public QIconEngine {
public:
    explicit AttributeIconEngine(int which) : which_(which) {}
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QFont f(QStringLiteral("DejaVu Serif"));
        // An 18 pixel icon gets a 14 pixel letter. The floor of 1 matters for tiny rectangles,
        // where the integer division gives 0, which setPixelSize does not accept.
        f.setPixelSize(std::max(1, rect.height() * 14 / 18));
        f.setBold(which_ == 0);
        f.setItalic(which_ == 1);
        f.setStrikeOut(which_ == 2);
        f.setUnderline(which_ == 3);
        p->save();
        p->setFont(f);
        p->setPen(mode == QIcon::Disabled ? Qt::gray : Qt::black);
        p->drawText(rect, Qt::AlignCenter, QStringLiteral("A"));
        p->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // A new pixmap has undefined content, so it is cleared before the letter is painted on it.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, pm.rect(), mode, state);
        return pm;
    }
    QIconEngine *clone() const override { return new AttributeIconEngine(which_); }

private:
    int which_;
};

QIcon attributeIcon(int which) { return QIcon(new AttributeIconEngine(which)); }

// The face list: the Windows faces layouts name (drawn with their
// substitutes), then the installed Japanese families, then the rest; each
// family once, alphabetical within each group.
QStringList faceListNames()
{
    QStringList names;
    QSet<QString> seen;
    const auto addGroup = [&](const QStringList &group) {
        QStringList fresh;
        for (const QString &family : group) {
            if (QFontDatabase::isPrivateFamily(family))
                continue;
            // Repeats are found by the shortened name, so two families that shorten to the same
            // text give one entry, in the group that was added first. The Japanese families come
            // up again in the last group and are dropped there through seen.
            const QString name = FamilyWithoutMaker(family);
            if (!name.isEmpty() && !seen.contains(name)) {
                seen.insert(name);
                fresh.append(name);
            }
        }
        std::sort(fresh.begin(), fresh.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        names += fresh;
    };
    addGroup(SubstitutedFaceNames());
    addGroup(QFontDatabase::families(QFontDatabase::Japanese));
    addGroup(QFontDatabase::families(QFontDatabase::Any));
    return names;
}

}  // namespace

const QStringList &TextEntryWindow::sizeListItems()
{
    // The blank before 8 and 9 lines them up with the two-digit sizes. Code that reads an item
    // back as a number trims it first.
    static const QStringList items = {" 8", " 9", "10", "11", "12", "14", "16", "18",
                                      "20", "22", "24", "26", "28", "36", "48", "72"};
    return items;
}

TextStyle TextEntryWindow::builtInFont() { return {QStringLiteral("ＭＳ Ｐ明朝"), 12, false, false, false, false, 0}; }

// Differs from builtInFont in the face alone. The constructor starts from builtInFont, while
// ResetInputFont goes back to this one.
TextStyle TextEntryWindow::defaultFont() { return {QStringLiteral("ＭＳ 明朝"), 12, false, false, false, false, 0}; }

TextEntryWindow::TextEntryWindow(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings,
                                 TextBoxViews &views, QWidget *mainWindow)
    : QDialog(nullptr), ws_(ws), host_(host), prompts_(prompts), settings_(settings), views_(views),
      mainWindow_(mainWindow), font_(builtInFont())
{
    setObjectName("frmInput");
    setWindowTitle(QStringLiteral("文字入力"));
    setModal(true);
    setSizeGripEnabled(true);
    loadStartupFont();
    setMenuBarShown(ws_.textEntry.menuBarShown);
    // A stored size of zero still gives a window of 100 by 60 pixels. placeWindow applies the same
    // floor before an opening.
    resize(std::max(100, ws_.scale.pxFromTwX(ws_.textEntry.widthTw)),
           std::max(60, ws_.scale.pxFromTwY(ws_.textEntry.heightTw)));
}

TextEntryWindow::~TextEntryWindow()
{
    if (!built_)
        return;
    // Tearing the tool bar down moves focus out of the face box, which would
    // report a choice into a half-destroyed window.
    for (QWidget *w : std::initializer_list<QWidget *>{combo1_, combo2_, colors_, checks_[0], checks_[1],
                                                        checks_[2], checks_[3]})
        w->blockSignals(true);
}

// The controls are made when the window is first needed, not when the
// program starts: the face list, the tool bar and the field's fonts cost the
// start several milliseconds, and many sessions type no text.
void TextEntryWindow::ensureBuilt()
{
    if (built_)
        return;
    // Set before the building starts, because SyncInputWindow returns at once while it is false
    // and the new controls would not get the font.
    built_ = true;
    buildControls();
    buildMenus();
    SyncInputWindow();
    // A call made before the menus existed could only record the wish and set title and frame;
    // this one applies it to the menu bar.
    setMenuBarShown(menuBarShown_);
}

void TextEntryWindow::setVisible(bool visible)
{
    // show() and exec() both arrive here, so the window cannot appear without its controls.
    if (visible)
        ensureBuilt();
    QDialog::setVisible(visible);
}

void TextEntryWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    inText_ = new QPlainTextEdit(this);
    inText_->setObjectName("In_Text");
    inText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    inText_->setAttribute(Qt::WA_InputMethodEnabled, true);
    // Key presses reach the edit itself, while mouse events go to its viewport, so eventFilter has
    // to be installed on both.
    inText_->installEventFilter(this);
    inText_->viewport()->installEventFilter(this);
    layout->addWidget(inText_, 1);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName("Toolbar1");
    toolbar_->setIconSize(QSize(18, 18));
    layout->addWidget(toolbar_, 0);

    combo1_ = new QComboBox(toolbar_);
    combo1_->setObjectName("Combo1");
    combo1_->setEditable(true);
    combo1_->setInsertPolicy(QComboBox::NoInsert);
    combo1_->setMinimumContentsLength(14);
    combo1_->setMaxVisibleItems(24);
    combo1_->addItems(faceListNames());
    toolbar_->addWidget(combo1_);
    connect(combo1_, &QComboBox::activated, this, [this] {
        // The combo box shows faces without the vertical mark, so the check box decides whether
        // the mark is put back. vertical_ is created further down, but this runs on a user's
        // choice, when it exists.
        font_.fontName = WithVerticalMark(combo1_->currentText(), vertical_->isChecked());
        focusEntry();
    });

    combo2_ = new QComboBox(toolbar_);
    combo2_->setObjectName("Combo2");
    combo2_->addItems(sizeListItems());
    toolbar_->addWidget(combo2_);
    // activated is sent for a user's choice and not for setCurrentIndex, which SyncInputWindow
    // relies on. A 10.5 point font is shown there as "11"; a signal sent on that change would
    // overwrite font_.fontSize with 11.
    connect(combo2_, &QComboBox::activated, this, [this] {
        bool ok = false;
        const double size = combo2_->currentText().trimmed().toDouble(&ok);
        if (ok && size > 0)
            font_.fontSize = size;
        focusEntry();
    });

    static const char *names[4] = {"Check1", "Check2", "Check3", "Check4"};
    static const char *tips[4] = {"太字", "斜体", "取り消し線", "下線"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(toolbar_);
        b->setObjectName(names[i]);
        b->setCheckable(true);
        b->setIcon(attributeIcon(i));
        b->setToolTip(QString::fromUtf8(tips[i]));
        toolbar_->addWidget(b);
        checks_[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i](bool on) {
            // The order bold, italic, strikethrough, underline is shared with the tips, with
            // attributeIcon and with checks_ in SyncInputWindow; a change to one of them has to be
            // made in the others.
            bool *flags[4] = {&font_.bold, &font_.italic, &font_.strikethru, &font_.underline};
            *flags[i] = on;
            focusEntry();
        });
    }

    // The "@" of the face name, which sets the text in columns.
    vertical_ = new QCheckBox(QStringLiteral("縦書き"), toolbar_);
    vertical_->setObjectName("chkVertical");
    toolbar_->addWidget(vertical_);
    connect(vertical_, &QCheckBox::clicked, this, [this](bool on) {
        font_.fontName = WithVerticalMark(font_.fontName, on);
        focusEntry();
    });

    colors_ = new QComboBox(toolbar_);
    colors_->setObjectName("imgComColor");
    // The row number is the index into kTextColors, which the handler below and SyncInputWindow
    // both use, so the list must stay unsorted and complete.
    for (const TextColor &c : kTextColors)
        colors_->addItem(swatch(c.value), c.displayName(), c.keyText());
    toolbar_->addWidget(colors_);
    connect(colors_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(kTextColors.size()))
            font_.foreColor = kTextColors[index].value;
        focusEntry();
    });

    toolbar_->addSeparator();
    QAction *ok = toolbar_->addAction(QStringLiteral("OK(Shift+Return)"));
    ok->setObjectName("OK");
    connect(ok, &QAction::triggered, this, &TextEntryWindow::commit);
    QAction *cancelButton = toolbar_->addAction(QStringLiteral("キャンセル"));
    cancelButton->setObjectName("Cancel");
    connect(cancelButton, &QAction::triggered, this, &TextEntryWindow::cancel);
}

void TextEntryWindow::buildMenus()
{
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("frmInputMenuBar");
    layout()->setMenuBar(menuBar_);

    mnuEdit_ = menuBar_->addMenu(QStringLiteral("編集(&E)"));
    mnuEdit_->setObjectName("mnuEdit");
    auto entry = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    mnuCut_ = entry(mnuEdit_, "mnuCut", QStringLiteral("切り取り(&T)"));
    mnuCopy_ = entry(mnuEdit_, "mnuCopy", QStringLiteral("コピー(&C)"));
    mnuPaste_ = entry(mnuEdit_, "mnuPaste", QStringLiteral("貼り付け(&P)"));
    mnuDel_ = entry(mnuEdit_, "mnuDel", QStringLiteral("削除(&D)"));
    mnuFont_ = menuBar_->addAction(QStringLiteral("フォントの詳細(&F)"));
    mnuFont_->setObjectName("mnuFont");
    mnuOK_ = menuBar_->addAction(QStringLiteral("OK(Shift+Return)"));
    mnuOK_->setObjectName("mnuOK");
    mnuCanncel_ = menuBar_->addAction(QStringLiteral("キャンセル(&N)"));
    mnuCanncel_->setObjectName("mnuCanncel");

    // The enabled states are worked out when the menu opens, since neither the clipboard nor the
    // selection is followed in between.
    connect(mnuEdit_, &QMenu::aboutToShow, this, [this] {
        const QClipboard *clip = QGuiApplication::clipboard();
        mnuPaste_->setEnabled(clip && !clip->text().isEmpty());
        const bool selected = inText_->textCursor().hasSelection();
        mnuCut_->setEnabled(selected);
        mnuCopy_->setEnabled(selected);
        mnuDel_->setEnabled(selected);
    });
    auto toClipboard = [this](bool cut) {
        QTextCursor c = inText_->textCursor();
        if (!c.hasSelection())
            return;
        QClipboard *clip = QGuiApplication::clipboard();
        clip->clear();
        // selectedText() separates lines with U+2029 instead of a line feed. Two selected lines
        // "ab" and "cd" reach the clipboard as "ab", CR LF, "cd".
        clip->setText(c.selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")));
        if (cut)
            c.removeSelectedText();
    };
    connect(mnuCut_, &QAction::triggered, this, [toClipboard] { toClipboard(true); });
    connect(mnuCopy_, &QAction::triggered, this, [toClipboard] { toClipboard(false); });
    connect(mnuDel_, &QAction::triggered, this, [this] { inText_->textCursor().removeSelectedText(); });
    connect(mnuPaste_, &QAction::triggered, this, [this] {
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            inText_->textCursor().insertText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    });
    connect(mnuFont_, &QAction::triggered, this, &TextEntryWindow::chooseFontFromMenu);
    connect(mnuOK_, &QAction::triggered, this, &TextEntryWindow::commit);
    connect(mnuCanncel_, &QAction::triggered, this, &TextEntryWindow::cancel);
}

void TextEntryWindow::loadStartupFont()
{
    // Anything but "True" in whatever case, an empty entry included, leaves the built-in font
    // untouched.
    if (settings_.startup(QStringLiteral("UserFont")).compare(QLatin1String("True"), Qt::CaseInsensitive) != 0)
        return;
    auto flag = [this](const char *key) {
        return settings_.startup(QLatin1String(key)).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    };
    TextStyle f = font_;
    f.fontName = settings_.startup(QStringLiteral("FontName"));
    bool ok = false;
    const double size = settings_.startup(QStringLiteral("FontSize")).toDouble(&ok);
    // A damaged size keeps the built-in one rather than making text vanish.
    if (ok && size > 0 && size <= 1638)
        f.fontSize = size;
    f.bold = flag("FontBold");
    f.italic = flag("FontItalic");
    f.strikethru = flag("FontStrikethru");
    f.underline = flag("FontUnderline");
    // Unreadable text converts to 0, which is black. The mask keeps the three colour bytes of
    // 0x00BBGGRR and drops whatever lies above them.
    f.foreColor = settings_.startup(QStringLiteral("ForeColor")).toUInt(&ok) & 0xffffffu;
    font_ = f;
}

// Changes font_ and the look of the field but leaves the tool bar as it is; SyncInputWindow is the
// call that updates the controls.
void TextEntryWindow::setEntryFont(const TextStyle &font)
{
    font_ = font;
    showEntryFont();
}

QString TextEntryWindow::entryText() const
{
    if (!inText_)
        return QString();
    // The field separates lines with a line feed, while captions use CR LF. setEntryText makes the
    // opposite change, so a caption passes through the window with its line ends intact.
    return inText_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TextEntryWindow::setEntryText(const QString &text)
{
    ensureBuilt();
    inText_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    inText_->moveCursor(QTextCursor::End);
}

void TextEntryWindow::SyncInputWindow()
{
    if (!built_)
        return;  // the controls show the font when they are made
    combo1_->setEditText(HorizontalFace(font_.fontName));
    vertical_->setChecked(IsVerticalFace(font_.fontName));
    // The list has whole sizes, so the nearest one is shown: 10.5 gives floor(11.0) and selects
    // "11". font_ keeps 10.5 until the user picks a size.
    const int wanted = int(std::floor(font_.fontSize + 0.5));
    int match = -1;
    for (int i = 0; i < combo2_->count() && match < 0; ++i)
        if (combo2_->itemText(i).trimmed().toDouble() == wanted)
            match = i;
    // A size that has no entry, such as 13, is added at the end of the list and found there by
    // later calls.
    if (match < 0) {
        combo2_->addItem(QString::number(font_.fontSize));
        match = combo2_->count() - 1;
    }
    combo2_->setCurrentIndex(match);
    for (int i = 0; i < int(kTextColors.size()); ++i)
        if (kTextColors[i].value == font_.foreColor)
            colors_->setCurrentIndex(i);
    checks_[0]->setChecked(font_.bold);
    checks_[1]->setChecked(font_.italic);
    checks_[2]->setChecked(font_.strikethru);
    checks_[3]->setChecked(font_.underline);
    // Hidden, the field takes the font when it is shown (focusEntry): a
    // face's first metrics cost the start a few milliseconds.
    if (isVisible())
        showEntryFont();
}

void TextEntryWindow::showEntryFont()
{
    // The field shows its text in the entry font and colour, as the box will.
    if (!built_)
        return;
    inText_->setFont(TextBoxFont(font_, ws_.scale));
    QPalette pal = inText_->palette();
    pal.setColor(QPalette::Text, ColorFromRgbValue(font_.foreColor));
    inText_->setPalette(pal);
}

void TextEntryWindow::ResetInputFont()
{
    font_ = defaultFont();
    SyncInputWindow();
}

void TextEntryWindow::setMenuBarShown(bool shown)
{
    menuBarShown_ = shown;
    setWindowTitle(shown ? QStringLiteral("文字入力") : QString());
    if (built_) {
        for (QAction *a : {mnuEdit_->menuAction(), mnuFont_, mnuOK_, mnuCanncel_})
            a->setVisible(shown);
        menuBar_->setVisible(shown);
    }
    // Without a caption the window has no title bar; Ctrl+drag moves it.
    const bool wasVisible = isVisible();
    // Changing a window flag hides a visible window, so the earlier state was read first and the
    // window is shown again afterwards.
    setWindowFlag(Qt::FramelessWindowHint, !shown);
    if (wasVisible)
        show();
}

QRect TextEntryWindow::geometryTw() const
{
    const auto &s = ws_.scale;
    // x() and y() include the window frame while width() and height() do not. move() and resize()
    // use the same convention, so storing and restoring the values does not shift the window by
    // its frame.
    return QRect(x() * s.tppX, y() * s.tppY, width() * s.tppX, height() * s.tppY);
}

void TextEntryWindow::placeWindow(double anchorXTw, double anchorYTw)
{
    const auto &s = ws_.scale;
    const TextEntryPlacement &t = ws_.textEntry;
    // The size comes first because the placement below measures frameGeometry().
    resize(std::max(100, s.pxFromTwX(t.widthTw)), std::max(60, s.pxFromTwY(t.heightTw)));
    if (!t.atText) {
        // Where the user last left it, even partly off the screen.
        move(s.pxFromTwX(t.leftTw), s.pxFromTwY(t.topTw));
        return;
    }
    // The anchor's place on the screen, whatever frames lie around the canvas.
    QPoint anchor(s.pxFromTwX(anchorXTw), s.pxFromTwY(anchorYTw));
    if (QWidget *canvas = views_.canvas())
        anchor = canvas->mapToGlobal(anchor);
    // The window starts 45 twips left of the anchor, 3 pixels at 15 twips to a pixel. The anchor
    // is in screen pixels by now, so it goes to twips and back for the subtraction.
    const QPoint underText(s.pxFromTwX(anchor.x() * s.tppX - 45), s.pxFromTwY(anchor.y() * s.tppY));
    // The anchor is the bottom of a line of text in the entry font.
    const int lineHeight = std::max(1, s.pxFromTwY(font_.fontSize * units::kTwipsPerPoint));
    move(placeBesideText(QRect(underText, frameGeometry().size()), anchor, lineHeight, screenFor(anchor)));
}

QRect TextEntryWindow::screenFor(const QPoint &globalPx) const
{
    const QScreen *on = QGuiApplication::screenAt(globalPx);
    // An anchor scrolled or dragged off the screens belongs to none of them; the main window's
    // screen is used then. An empty result makes placeBesideText leave the frame where it is.
    if (!on)
        on = mainWindow_ ? mainWindow_->screen() : screen();
    return on ? on->availableGeometry() : QRect();
}

// Works in screen pixels, where right() and bottom() of a QRect are still inside it. Take a screen
// of 1920 by 1040, a frame of 732 by 240 at (497, 900), the anchor at (500, 900) and a line height
// of 16. The line covers rows 884 to 899. Fitting moves the frame up to row 800, where it crosses
// the line, so its bottom goes to 883 and the result is (497, 644).
QPoint TextEntryWindow::placeBesideText(QRect frame, const QPoint &anchor, int lineHeight, const QRect &screen)
{
    if (screen.isEmpty())
        return frame.topLeft();
    // Onto the screen, keeping the top left on it when the window is larger.
    const auto fitOnto = [&screen](QRect r) {
        r.moveRight(std::min(r.right(), screen.right()));
        r.moveBottom(std::min(r.bottom(), screen.bottom()));
        r.moveLeft(std::max(r.left(), screen.left()));
        r.moveTop(std::max(r.top(), screen.top()));
        return r;
    };
    // The line the window opens for: from the anchor rightwards, one line
    // high above it.
    const QRect line(QPoint(anchor.x(), anchor.y() - lineHeight), QPoint(screen.right(), anchor.y() - 1));
    QRect placed = fitOnto(frame);
    if (!placed.intersects(line))
        return placed.topLeft();
    // Pushed up over the text: above the line instead, else left of it.
    QRect above = placed;
    above.moveBottom(line.top() - 1);
    if (above.top() >= screen.top())
        return above.topLeft();
    // Starts again from the fitted position, not from the one above the line, so the height on the
    // screen stays valid and only the horizontal place changes.
    QRect left = placed;
    left.moveRight(anchor.x() - 1);
    if (left.left() >= screen.left())
        return left.topLeft();
    return placed.topLeft();  // no room anywhere: on the screen over the text
}

void TextEntryWindow::showHintIfNeeded(double xTw, double yTw)
{
    if (ws_.textEntry.menuBarShown)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenHeightTw = (screen ? screen->geometry().height() : 0) * ws_.scale.tppY;
    // Less than 3000 twips between the window's top and the screen's lower edge brings up the
    // hint. With 1080 pixels at 15 twips, a window at row 900 leaves 2700 and gets it; one at row
    // 800 leaves 4200 and does not.
    if (screenHeightTw - y() * ws_.scale.tppY >= 3000)
        return;
    // Near the left edge the hint starts 120 twips right of the press, so 400 gives 520. Beyond
    // 1000 it has a fixed place.
    const int left = xTw > 1000 ? 3000 : int(units::roundHalfEven(xTw + 120));
    views_.showHint(left, int(units::roundHalfEven(yTw - 180)));
}

void TextEntryWindow::prepareNewText(double xTw, double yTw)
{
    ensureBuilt();
    mode_ = Mode::NewText;
    clickXTw_ = xTw;
    clickYTw_ = yTw;
    inText_->clear();
    setMenuBarShown(ws_.textEntry.menuBarShown);
    // The start marker is one font height tall, centred on the press.
    double markerBottom = yTw + font_.fontSize * 10;
    // With boxes in the model, the last one replaces the estimate made from the press: its top
    // plus one font height, which is 240 twips for 12 points.
    if (!ws_.doc.textBoxes.isEmpty()) {
        const TextBox &pending = ws_.doc.textBoxes.last();
        markerBottom = pending.topTw + pending.fontSize * units::kTwipsPerPoint;
    }
    placeWindow(xTw, markerBottom);
    showHintIfNeeded(xTw, yTw);
}

void TextEntryWindow::prepareEdit(const TextBox &box)
{
    // Comes first because it builds the controls if needed; SyncInputWindow below does nothing
    // without them.
    setEntryText(box.caption);
    font_ = box.style();
    SyncInputWindow();
    mode_ = Mode::Edit;
    setMenuBarShown(ws_.textEntry.menuBarShown);
    placeWindow(box.leftTw, box.topTw + font_.fontSize * units::kTwipsPerPoint);
}

void TextEntryWindow::keepAboveMainWindow()
{
    // A window of its own (its menu names must not mix with the main
    // window's), kept above the main window like a child dialog.
    if (!mainWindow_)
        return;
    QWidget *top = mainWindow_->window();
    // Window handles exist once the native windows are made, which is why this is called from
    // showEvent and not from the constructor.
    if (!top->windowHandle() || !isVisible())
        return;
    if (QWindow *own = windowHandle())
        own->setTransientParent(top->windowHandle());
}

void TextEntryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // SyncInputWindow skips the field's font while the window is hidden, so it is caught up here.
    showEntryFont();
    keepAboveMainWindow();
}

void TextEntryWindow::runPrepared()
{
    ensureBuilt();
    focusEntry();
    // Blocks until finish calls done(); by then the sink, if there is one, has been told the
    // outcome.
    exec();
}

void TextEntryWindow::focusEntry()
{
    if (!built_)
        return;
    // Runs after a choice in the tool bar, so the field shows the new style and typing can go on
    // without a click.
    showEntryFont();
    if (isVisible())
        inText_->setFocus();
}

void TextEntryWindow::rememberGeometry()
{
    const QRect g = geometryTw();
    TextEntryPlacement &t = ws_.textEntry;
    t.widthTw = g.width();
    t.heightTw = g.height();
    t.leftTw = g.x();
    t.topTw = g.y();
    // One pixel more than the default width, 10995 twips instead of 10980, is enough to clear the
    // check mark. It is not set again here when the size matches.
    if (t.widthTw != kDefaultWidthTw || t.heightTw != kDefaultHeightTw)
        host_.SetCommandChecked(cmd::mnuMiddle, false);
}

void TextEntryWindow::finish(int result, bool rememberPlace)
{
    // The geometry is read before done() closes the window.
    if (rememberPlace)
        rememberGeometry();
    done(result);
    hide();
}

namespace {

// The characters as the user sees them, each with its code, which tells
// look-alikes and invisible ones apart.
QString describeCharacters(const QString &chars)
{
    QStringList named;
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is named once with its full code.
    // Shorter codes are padded to four digits, as in "é (U+00E9)".
    for (const char32_t cp : chars.toUcs4())
        named << QStringLiteral("%1 (U+%2)").arg(QString::fromUcs4(&cp, 1),
                                                 QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0'));
    return named.join(QStringLiteral("　"));
}

}  // namespace

void TextEntryWindow::commit()
{
    // The layout file keeps Japanese Windows text: a character it cannot
    // hold would be saved as "?". The user changes it here first.
    if (const QString lost = cp932::unencodable(entryText()); !lost.isEmpty()) {
        prompts_.message(windowTitle(), kMsgUnsaveableText.arg(describeCharacters(lost)), Prompts::Icon::Warning);
        // The window stays open with its text, and the sink has heard nothing yet.
        entryField()->setFocus();
        return;
    }
    views_.hideHint();
    // The sink's answer decides whether place and size are remembered; without a sink they are.
    const bool rememberPlace = !sink_ || sink_->commitEntry(mode_, entryText(), font_);
    finish(QDialog::Accepted, rememberPlace);
}

void TextEntryWindow::cancel()
{
    views_.hideHint();
    if (sink_)
        sink_->cancelEntry(mode_);
    finish(QDialog::Rejected, true);
}

// QDialog calls this for Escape and for the close button, so both take the same way as the cancel
// command and reach the sink.
void TextEntryWindow::reject() { cancel(); }

void TextEntryWindow::chooseFontFromMenu()
{
    TextStyle chosen = font_;
    if (ChooseFontDialog(prompts_, chosen) != 0)
        return;
    font_ = chosen;
    SyncInputWindow();
    // A font chosen from the menu is reported at once, while tool bar choices reach the sink with
    // commitEntry.
    if (sink_)
        sink_->entryStyleChosen(mode_, font_);
}

bool TextEntryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!built_)
        return false;
    if (watched == inText_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter. Without Shift the
        // press goes on to the field as a line break; with it, returning true keeps the break out
        // of the text.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & Qt::ShiftModifier)) {
            commit();
            return true;
        }
        return false;
    }
    if (watched != inText_->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        views_.hideHint();
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier)) {
            dragging_ = true;
            // Screen coordinates are needed because the viewport moves along with the window. A
            // press at (520, 310) on a frame at (500, 300) stores (20, 10); moving the pointer to
            // (620, 330) then puts the window at (600, 320).
            dragOffsetPx_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
            inText_->viewport()->setCursor(Qt::SizeAllCursor);
            return true;
        }
        return false;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - dragOffsetPx_);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // The drag ends with the button, whether or not Ctrl is still held.
        if (dragging_) {
            dragging_ = false;
            inText_->viewport()->setCursor(Qt::IBeamCursor);
            return true;
        }
        return false;
    default:
        return false;
    }
}
