// frmWin2k "印刷用紙の設定": printer, paper size, tray and orientation.
//
// The dialog works on its own copy of the printer settings; OK puts the
// choices into the current settings and measures the printer again. A
// printer chosen in the list becomes current at once and stays so even when
// the dialog is cancelled.
#pragma once

#include "cups_queue.h"
#include "printer_settings.h"

#include <QDialog>
#include <functional>
#include <optional>

class PrinterSetup;
class Prompts;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class PaperSetupDialog : public QDialog {
    Q_OBJECT
public:
    // The tray list of a queue without trays.
    static inline const QString kNoTray = QStringLiteral("規定値");

    PaperSetupDialog(PrinterSetup &setup, Prompts &prompts, QWidget *parent = nullptr);

    // What Combo3 does when the user picks a printer: it becomes current
    // with its own settings and the lists are filled for it.
    void choosePrinter(const QString &name);
    // Command3: the properties, on a copy carrying the dialog's choices.
    void editProperties();
    // OK: the choices into the current settings, then the new measurements
    // and the warning about paper that is too large.
    void accept() override;

    // The settings the dialog works on (the current ones until OK).
    const PrinterSettings &working() const { return work_; }
    // OK was pressed.
    bool applied() const { return applied_; }
    // The current settings' orientation is not the one the dialog opened
    // with (after OK, or after another printer was chosen and kept).
    bool orientationChanged() const;

    // Shows the properties and gives back the settings when confirmed; the
    // printer properties dialog unless replaced.
    std::function<std::optional<PrinterSettings>(const QueueDescription &, const PrinterSettings &)> propertiesEditor;

private:
    void takeWorkingCopy();
    void fillPrinters();
    void fillTrays();
    void fillSizes();
    void selectTray(const QString &keyword);
    void selectSize(int paperCode);
    void showOrientation(int dmOrientation);
    bool supports(int field) const;
    bool supportsTray() const;

    PrinterSetup &setup_;
    Prompts &prompts_;
    PrinterSettings work_;
    std::optional<QueueDescription> queue_;
    int orientationAtOpen_ = 1;
    bool applied_ = false;
    // The printer list being filled: its selection changes are not the user's.
    bool fillingPrinters_ = false;

    QComboBox *Combo3_;
    QLabel *lblLocation_;
    QPushButton *Command3_;
    QComboBox *Combo1_;
    QComboBox *Combo2_;
    QRadioButton *opTate_;
    QRadioButton *opYoko_;
    QWidget *picOri_;
};
