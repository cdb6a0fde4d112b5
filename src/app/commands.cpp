/*
 * Builds the menu bar, the pop-up menus and the two toolbars, and turns a choice in them into a
 * call of the handler bound to its name. During the build, names that run a command go into
 * runnable_, while actions and menus go into lookup tables keyed by name. Handlers come later
 * through bind, which accepts just the names in runnable_; bindingProblems then compares the two.
 * A triggered action and a call of run both end in runNamed, which looks the handler up at that
 * moment and wraps it in the before and after hooks.
 */
#include "commands.h"

#include "toolbar_icons.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// owner_ has to be set before the builders run, because buildPopups makes its menus children of
// it. The order of the three calls is also the order of runnable_, and so of the unbound names
// that bindingProblems lists.
CommandSet::CommandSet(QMenuBar *menuBar, QWidget *owner) : QObject(owner), owner_(owner)
{
    buildMenus(menuBar);
    buildPopups();
    buildToolbars(owner);
}

// The connection captures the name and not a handler, so an entry can exist before bind is called
// for it. The name also goes into runnable_: an entry added here without a matching bind shows up
// in bindingProblems.
QAction *CommandSet::addEntry(QMenu *parent, const QString &name, const QString &caption, const QString &shortcut)
{
    QAction *a = parent->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(shortcut));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, [this, name] { runNamed(name); });
    runnable_.append(name);
    actions_.insert(name, a);
    return a;
}

// A submenu is stored twice under one name: submenu() finds the QMenu, menu() finds the action
// that opens it. The name stays out of runnable_, so bind refuses it.
QMenu *CommandSet::addSubmenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_.insert(name, m);
    actions_.insert(name, m->menuAction());
    return m;
}

void CommandSet::buildMenus(QMenuBar *bar)
{
    auto top = [&](const QString &name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        menus_.insert(name, m);
        actions_.insert(name, m->menuAction());
        return m;
    };
    // Separators get an object name but no table entry, so menu() returns null for them and bind
    // refuses their names.
    auto separator = [&](QMenu *m, const QString &name) {
        QAction *s = m->addSeparator();
        s->setObjectName(name);
    };

    QMenu *file = top("mnuFile", "ファイル(&F)");
    addEntry(file, "mnuNew", "新規作成(&N)", "Ctrl+N");
    separator(file, "sept7");
    addEntry(file, "mnuForm", "フォームを取り込む(&T)...");
    addEntry(file, "mnuOpen1", "フォームを開く(&R)...", "Ctrl+R");
    addEntry(file, "mnuFormAj", "フォームの調整(&J)...");
    addEntry(file, "mnuPic", "フォームを保存(&M)...", "Ctrl+M");
    addEntry(file, "mnuFkes", "フォームだけ消去(&E)");
    separator(file, "mnuSeparater");
    addEntry(file, "mnuOpen2", "文字（図形・画像）データを開く(&O)...", "Ctrl+O");
    addEntry(file, "mnuText", "文字（図形・画像）データを保存(&S)...", "Ctrl+S");
    // Disabling stops the user's click and shortcut only. run() goes straight to runNamed, which
    // does not look at the enabled state.
    addEntry(file, "mnuCGdel", "文字（図形・画像）データを消去(&D)")->setEnabled(false);
    separator(file, "mnuSeparaterData");
    addEntry(file, "mnuDataFile", "データファイルを選ぶ(&L)...");
    addEntry(file, "mnuDataOff", "データファイルを外す(&U)")->setEnabled(false);
    separator(file, "mnuSeparater2");
    addEntry(file, "mnuArea", "印刷用紙の設定(&A)...");
    addEntry(file, "mnuPre", "印刷プレビュー(&V)");
    addEntry(file, "mnuPrint", "印刷(&P)...", "Ctrl+P");
    addEntry(file, "mnuPDF", "PDFファイルに出力(&F)...", "Ctrl+F");
    addEntry(file, "mnuCalSheet", "較正シートを印刷(&K)");
    separator(file, "mnuSeparator3");
    addEntry(file, "mnuEnd", "終了(&X)");

    QMenu *view = top("mnuView", "表示(&V)");
    addEntry(view, "mnuSnap", "グリッドに合わせる(&G)")->setCheckable(true);
    QMenu *step = addSubmenu(view, "mnuGridStep", "グリッドの間隔(&S)");
    // No action group joins these entries, so checking one leaves the others as they are. Whoever
    // changes the step has to uncheck the old one too.
    for (const auto &[name, caption] : {std::pair{"mnuGrid1", "1 mm"}, std::pair{"mnuGrid2_5", "2.5 mm"},
                                        std::pair{"mnuGrid5", "5 mm"}, std::pair{"mnuGrid10", "10 mm"}})
        addEntry(step, name, caption)->setCheckable(true);
    // Hides just the title on the bar. The entries stay in the tables, so menu(), bind() and run()
    // still reach them and they still need handlers.
    menus_["mnuView"]->menuAction()->setVisible(false);

    QMenu *option = top("mnuOption", "オプション(&O)");
    addEntry(option, "mnuShape", "スキャナの選択...(&T)");
    separator(option, "Separator8");
    QMenu *exp = addSubmenu(option, "mnuExp", "文字入力ウィンドウ(&W)");
    QMenu *size = addSubmenu(exp, "mnuWinSize", "サイズ(&S)");
    addEntry(size, "mnuMiddle", "デフォルトサイズ")->setCheckable(true);
    QMenu *place = addSubmenu(exp, "mnuWinPl", "表示位置(&P)");
    addEntry(place, "mnuW_n", "ユーザー設定")->setCheckable(true);
    addEntry(place, "mnuW_i", "文字入力場所に合わせる")->setCheckable(true);
    QMenu *bar2 = addSubmenu(exp, "mnuMenuShow", "メニューバー(&M)");
    addEntry(bar2, "mnuShowBar", "表示")->setCheckable(true);
    addEntry(bar2, "mnuNotShowBar", "非表示")->setCheckable(true);
    QMenu *font = addSubmenu(option, "mnuChFont", "標準フォント(&F)");
    QAction *def = addEntry(font, "mnuDefault", "デフォルト");
    def->setCheckable(true);
    // Safe to set before any handler exists: setChecked emits toggled, while commands hang on
    // triggered.
    def->setChecked(true);
    addEntry(font, "mnuUser", "ユーザ設定")->setCheckable(true);
    addEntry(option, "mnuTateChuYoko", "縦書きの２桁の数字を縦中横にする(&Y)")->setCheckable(true);
    separator(option, "Separator5");
    QMenu *line = addSubmenu(option, "mnuLine", "印刷可能域ライン(&L)");
    QAction *vis = addEntry(line, "mnuVisible", "表示");
    vis->setCheckable(true);
    vis->setChecked(true);
    addEntry(line, "mnuNotVisi", "非表示")->setCheckable(true);
    menus_["mnuOption"]->menuAction()->setVisible(false);

    // Preview mode's own menu bar entries, hidden while editing.
    const std::pair<const char *, const char *> previewEntries[] = {
        {"mnuPrint2", "印刷(&P)..."}, {"mnuZoom", "拡大(&I)"}, {"mnuZoomout", "縮小(&O)"}, {"mnuReturn", "戻る(&R)"}};
    // These sit directly on the bar with no menu above them, so addEntry cannot make them and its
    // registration steps are repeated here. A step added to addEntry may be needed here as well.
    for (const auto &[name, caption] : previewEntries) {
        QAction *a = bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, n = QString::fromLatin1(name)] { runNamed(n); });
        runnable_.append(QString::fromLatin1(name));
        actions_.insert(name, a);
    }

    QMenu *help = top("mnuHelp", "ヘルプ(&H)");
    addEntry(help, "mnuCon", "トピックの検索(&C)", "F1");
    separator(help, "Separator4");
    addEntry(help, "mnuAbout", "バージョン情報(&A)");
    menus_["mnuHelp"]->menuAction()->setVisible(false);
    menus_["mnuFile"]->menuAction()->setVisible(false);
}

void CommandSet::buildPopups()
{
    // A pop-up has no title on the bar and goes into menus_ alone: submenu() finds it, menu()
    // returns null for its name. Its entries are registered by addEntry like those of the menu
    // bar.
    auto popup = [&](const QString &name, const QString &caption) {
        auto *m = new QMenu(caption, owner_);
        m->setObjectName(name);
        menus_.insert(name, m);
        return m;
    };
    QMenu *text = popup("mnuShushoku", "文字の修飾");
    addEntry(text, "mnuFont", "フォントの変更");
    text->addSeparator()->setObjectName("Separater5");
    QMenu *rotate = addSubmenu(text, "mnuRotate", "文字列の回転");
    addEntry(rotate, "mnu0", "回転なし");
    addEntry(rotate, "mnu270", "左９０度回転");
    addEntry(rotate, "mnu180", "１８０度回転");
    addEntry(rotate, "mnu90", "右９０度回転");
    addEntry(rotate, "mnuCustum", "カスタム回転");
    addEntry(text, "mnuPlacement", "位置とサイズ(&Z)...");
    text->addSeparator()->setObjectName("Separator6");
    addEntry(text, "mnuCancel", "キャンセル");

    QMenu *pic = popup("mnuPicSelect", "画像選択");
    addEntry(pic, "mnuPicFromFile", "画像ファイルから....");
    pic->addSeparator()->setObjectName("Separator7");
    addEntry(pic, "mnuPicFromClip", "クリップボードから...");
    pic->addSeparator()->setObjectName("Separater8");
    addEntry(pic, "mnuFromScanner", "スキャナから...");
}

void CommandSet::buildToolbars(QWidget *owner)
{
    struct Button { const char *key; const char *tip; };
    // nullptr key = separator; positions count from 1.
    static const Button toolbar1[kToolbar1Positions] = {
        {nullptr, nullptr}, {"New", "新規作成"}, {nullptr, nullptr},
        {"Scan", "スキャン実行"}, {"Open_F", "フォームを開く"}, {"FormAjust", "フォームの調整"},
        {"Close_F", "フォームを保存"}, {"Del_F", "フォームだけ消去"}, {nullptr, nullptr},
        {"Open_C", "文字（図形・画像）データを開く"}, {"Close_C", "文字（図形・画像）データを保存"},
        {"Del_C", "文字（図形・画像）データを消去"}, {nullptr, nullptr},
        {"Limit", "印刷用紙の設定"}, {"Preview", "印刷プレビュー"}, {"Print", "印刷"},
        {"toPDF", "PDFファイルに出力"}, {nullptr, nullptr},
        {"Help", "ヘルプ"}, {"About", "About"}, {"End", "終了"}, {nullptr, nullptr},
    };
    toolbar1_ = new QToolBar(owner);
    toolbar1_->setObjectName("Toolbar1");
    for (const Button &b : toolbar1) {
        if (!b.key) {
            // Separators are stored as well, to keep index and position in step: "New" is position
            // 2 and "Print" position 16. Leaving them out would shift the buttons behind them.
            toolbar1Positions_.append(toolbar1_->addSeparator());
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction *a = toolbar1_->addAction(ToolbarIcon(key), QString());
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.tip));
        // Icon-only: screen readers and desktop automation find it by its tooltip.
        toolbar1_->widgetForAction(a)->setAccessibleName(a->toolTip());
        connect(a, &QAction::triggered, this, [this, key] { runNamed(key); });
        runnable_.append(key);
        toolbar1Positions_.append(a);
    }

    static const Button toolbar2[] = {
        {"Text", "テキスト入力"}, {"LeftAjust", "左端揃え"}, {"TopAjust", "上端揃え"}, {nullptr, nullptr},
        {"Manual", "手書き入力...."}, {"Figure", "図形挿入..."}, {"Picture", "画像挿入..."},
        {"Idou", "図形・画像の移動・複写、縮・拡"}, {nullptr, nullptr},
        {"Erease", "個別消去"}, {"Return", "元に戻す"}, {"AllMove", "全データ移動"},
    };
    toolbar2_ = new QToolBar(owner);
    toolbar2_->setObjectName("Toolbar2");
    for (const Button &b : toolbar2) {
        if (!b.key) {
            // Separators are not recorded here, since buttons of this bar are found by key and not
            // by position.
            toolbar2_->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction *a = toolbar2_->addAction(ToolbarIcon(key), QString());
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.tip));
        toolbar2_->widgetForAction(a)->setAccessibleName(a->toolTip());
        connect(a, &QAction::triggered, this, [this, key] { runNamed(key); });
        runnable_.append(key);
        toolbar2Keys_.insert(key, a);
    }
    // Undo answers the desktop's own key too (Ctrl+Z), while the toolbar is shown.
    QAction *undo = toolbar2Keys_.value(QStringLiteral("Return"));
    // The "Return" key must stay in the table above: value() gives null for a missing key, and
    // undo is used without a check.
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WindowShortcut);
    // Changes the tooltip only. The accessible name was copied from it in the loop and stays
    // without the shortcut.
    undo->setToolTip(undo->toolTip() + QStringLiteral(" (Ctrl+Z)"));
}

// Null for an unknown name. Submenu names work too and give the action that opens the submenu.
QAction *CommandSet::menu(const QString &name) const { return actions_.value(name); }
QMenu *CommandSet::submenu(const QString &name) const { return menus_.value(name); }

// Position 1 is index 0 and position 22 the last; 0 or 23 gives null. A separator's position
// returns the separator action, not null.
QAction *CommandSet::button1(int position) const
{
    if (position < 1 || position > toolbar1Positions_.size())
        return nullptr;
    return toolbar1Positions_.at(position - 1);
}

QAction *CommandSet::button1(const QString &key) const
{
    for (QAction *a : toolbar1Positions_)
        if (!a->isSeparator() && a->objectName() == key)
            return a;
    return nullptr;
}

QAction *CommandSet::button2(const QString &key) const { return toolbar2Keys_.value(key); }

// Names that are not found are skipped. setChecked does not emit triggered, so neither entry's
// handler runs, and a handler may call this for its own entry without starting itself again.
void CommandSet::checkPair(const QString &on, const QString &off)
{
    if (QAction *a = menu(on))
        a->setChecked(true);
    if (QAction *a = menu(off))
        a->setChecked(false);
}

// Searches the menu entries first, then the first toolbar, then the second. A name used in more
// than one of them gives the earliest match, and an unknown name gives null.
QAction *CommandSet::action(CommandKey key) const
{
    const QString name = key.text();
    if (QAction *a = actions_.value(name))
        return a;
    if (QAction *b = button1(name))
        return b;
    return button2(name);
}

// Needs the finished build, because it checks the name against runnable_. On a second bind the
// first handler stays and the new one is dropped. An empty function is accepted and counts as
// bound; runNamed then skips the call.
bool CommandSet::bind(CommandKey key, std::function<void()> handler)
{
    const QString name = key.text();
    if (!runnable_.contains(name)) {
        bindErrors_ << QStringLiteral("no command is named %1").arg(name);
        return false;
    }
    if (handlers_.contains(name)) {
        bindErrors_ << QStringLiteral("%1 is bound twice").arg(name);
        return false;
    }
    handlers_.insert(name, std::move(handler));
    return true;
}

// Meaningful once the binding is done: before that, entries still waiting for bind are listed too.
// Refused binds come first, then the unbound names in build order, such as "mnuNew has no
// handler".
QStringList CommandSet::bindingProblems() const
{
    QStringList problems = bindErrors_;
    for (const QString &name : runnable_)
        if (!handlers_.contains(name))
            problems << QStringLiteral("%1 has no handler").arg(name);
    return problems;
}

void CommandSet::run(CommandKey key) { runNamed(key.text()); }

// Both hooks run even when the name has no handler. A handler that calls run() for another command
// gets a nested pair: before, before, after, after.
void CommandSet::runNamed(const QString &name)
{
    if (beforeEach_)
        beforeEach_();
    const auto it = handlers_.constFind(name);
    if (it != handlers_.constEnd() && *it)
        (*it)();
    if (afterEach_)
        afterEach_();
}
