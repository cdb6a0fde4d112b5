// The main window's menu tree, its two pop-up menus and the two toolbars.
// Entries are found by name: menu entries by their menu names, toolbar
// buttons by key text or by 1-based position (separators counted).
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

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

    QToolBar *toolbar1() const { return toolbar1_; }
    QToolBar *toolbar2() const { return toolbar2_; }

    static constexpr int kToolbar1Positions = 22;

    // Checks one of a pair of menu entries and unchecks the other.
    void checkPair(const QString &on, const QString &off);

signals:
    // A menu entry or toolbar button was chosen: its menu name or key text.
    void menuTriggered(const QString &name);
    void toolbar1Clicked(const QString &key);
    void toolbar2Clicked(const QString &key);

private:
    QAction *addEntry(QMenu *parent, const QString &name, const QString &caption,
                      const QString &shortcut = {});
    QMenu *addSubmenu(QMenu *parent, const QString &name, const QString &caption);
    void buildMenus(QMenuBar *bar);
    void buildPopups();
    void buildToolbars(QWidget *owner);

    QWidget *owner_;
    QHash<QString, QAction *> actions_;
    QHash<QString, QMenu *> menus_;
    QVector<QAction *> toolbar1Positions_;  // index 0 = position 1
    QHash<QString, QAction *> toolbar2Keys_;
    QToolBar *toolbar1_ = nullptr;
    QToolBar *toolbar2_ = nullptr;
};
