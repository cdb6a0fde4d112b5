// Form1: the main window. Assembles the menus, toolbars and the editing
// view over one Workspace, and runs the load and close sequences.
#pragma once

#include "help_window.h"
#include "shell.h"
#include "workspace.h"

#include <QMainWindow>
#include <functional>
#include <QTemporaryDir>
#include <memory>

class CanvasTools;
class CommandSet;
class EditView;
class FormImageCommands;
class OverlayCommands;
class TextItems;
class Prompts;
class Settings;
class QAction;

class MainWindow : public QMainWindow, public Shell {
    Q_OBJECT
public:
    MainWindow(Settings &settings, Prompts &prompts, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The load sequence; arguments are the program's command-line arguments.
    void load(const QStringList &arguments);
    // Shows the window in the stored state (maximised by default).
    void showAsStored();

    // The close request; false when the user cancelled it.
    bool queryClose();

    Workspace &workspace() { return ws_; }
    CommandSet &commands() { return *commands_; }
    HelpService &help() { return help_; }
    FormImageCommands &formImage() { return *form_; }
    OverlayCommands &overlay() { return *overlay_; }
    TextItems &text() { return *text_; }
    CanvasTools &canvasTools() { return *tools_; }
    // Runs a menu command or a Toolbar1 button by its name or key.
    void runMenu(const QString &name) { onMenu(name); }
    void runToolbar1(const QString &key) { onToolbar1(key); }
    EditView &view() { return *view_; }

    // Shell
    void mnuReset() override;
    void EnableDataCommands() override;
    void EnableFormCommands() override;
    void ShapeFlag0() override;
    void CommandChr() override;
    void ClosePalettes() override;
    void ClearStatusReadouts() override;
    void ShowPoint(int leftTw, int topTw) override;
    void SetCommandEnabled(const QString &nameOrKey, bool enabled) override;
    void OverlayChanged() override;
    void SetOpenFileName(const QString &name) override;
    void ResetInputFont() override;
    void SetFormPicture(const QImage &page) override;
    void LayoutForPage() override;
    bool SaveFormImage() override;
    bool ConfirmSaveFormImage(const QString &title) override;
    bool SaveOverlay() override;
    void OpenFormImageFile(const QString &path) override;
    bool DropFormImageFile(const QString &path) override;
    void RemoveFormImage() override;
    void ScrollCanvasToOrigin() override;

    // Subsystems answer the menu commands they perform: a handler returns
    // true when it took the name.
    using CommandHandler = std::function<bool(const QString &)>;
    void addMenuHandler(CommandHandler handler) { menuHandlers_.append(std::move(handler)); }

    // Opens what the command line names; the routines of the file formats
    // decide what is shown.
    void openFromCommandLine(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySettings();
    void placeWindow();
    void storeWindowSettings();
    void onMenu(const QString &name);
    void onToolbar1(const QString &key);
    void onToolbar2(const QString &key);
    void setCommandsEnabled(const QStringList &menus, std::initializer_list<int> positions, bool enabled);
    void relayoutView();
    void deleteWorkFiles(const QStringList &names);
    void notAvailableYet();

    void openOverlayFile(const QString &path);

    Settings &settings_;
    Prompts &prompts_;
    Workspace ws_;
    QTemporaryDir tempDir_;
    CommandSet *commands_ = nullptr;
    EditView *view_ = nullptr;
    bool wheelHookInstalled_ = false;
    HelpService help_;
    std::unique_ptr<FormImageCommands> form_;
    std::unique_ptr<OverlayCommands> overlay_;
    std::unique_ptr<TextItems> text_;
    std::unique_ptr<CanvasTools> tools_;
    QList<CommandHandler> menuHandlers_;
};
