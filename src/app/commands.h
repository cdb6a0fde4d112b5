// The main window's menu tree, its two pop-up menus and the two toolbars.
// Entries are found by name: menu entries by their menu names, toolbar
// buttons by key text or by 1-based position (separators counted). Each
// entry is bound to its handler once; a name that does not exist, one bound
// twice or an entry left unbound is a fault the main window refuses to start with.
#pragma once

#include "command_keys.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

class CommandSet : public QObject {
    Q_OBJECT
public:
    CommandSet(QMenuBar *menuBar, QWidget *owner);

    QAction *menu(const QString &name) const;       // "mnuOpen2"
    QMenu *submenu(const QString &name) const;      // "mnuFile", "mnuShushoku"
    QAction *button1(int position) const;           // Toolbar1, 1..22
    QAction *button1(const QString &key) const;
    QAction *button2(const QString &key) const;
    // The entry or button of a key; every key the program uses exists.
    QAction *action(CommandKey key) const;

    // Binds key to its handler; false (and a problem noted) when no entry
    // has that name or it is bound already.
    bool bind(CommandKey key, std::function<void()> handler);
    // What is wrong with the bindings: unknown or twice-bound names and the
    // entries without a handler. Empty when every command is bound once.
    QStringList bindingProblems() const;
    // Runs the handler of key, as choosing the entry does.
    void run(CommandKey key);
    // Called after every command has run (the canvas shows what it changed).
    void setBeforeEachCommand(std::function<void()> before) { beforeEach_ = std::move(before); }
    void setAfterEachCommand(std::function<void()> after) { afterEach_ = std::move(after); }

    QToolBar *toolbar1() const { return toolbar1_; }
    QToolBar *toolbar2() const { return toolbar2_; }

    static constexpr int kToolbar1Positions = 22;

    // Checks one of a pair of menu entries and unchecks the other.
    void checkPair(const QString &on, const QString &off);

private:
    QAction *addEntry(QMenu *parent, const QString &name, const QString &caption,
                      const QString &shortcut = {});
    QMenu *addSubmenu(QMenu *parent, const QString &name, const QString &caption);
    void buildMenus(QMenuBar *bar);
    void buildPopups();
    void buildToolbars(QWidget *owner);
    void runNamed(const QString &name);

    QWidget *owner_;
    QHash<QString, QAction *> actions_;
    QHash<QString, QMenu *> menus_;
    QVector<QAction *> toolbar1Positions_;  // index 0 = position 1
    QHash<QString, QAction *> toolbar2Keys_;
    QStringList runnable_;  // entries and buttons that run a command
    QHash<QString, std::function<void()>> handlers_;
    QStringList bindErrors_;
    std::function<void()> beforeEach_;
    std::function<void()> afterEach_;
    QToolBar *toolbar1_ = nullptr;
    QToolBar *toolbar2_ = nullptr;
};
