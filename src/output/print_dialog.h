// frmAdj "印刷": the printer, the tray the job will ask for, the number of
// copies, data only or form and data, the raster path, and the user's print
// shift in half millimetres.
//
// The dialog changes the current printer (through PrinterSetup), its copy
// count, ws.printShift and ws.printRun; printing itself, the properties
// dialog and the canvas relayout are the owner's, told by run()'s outcome
// and orientationChanged().
#pragma once

#include "record_range.h"
#include "source_profile.h"

#include <QDialog>
#include <functional>
#include <optional>

class PrinterSetup;
class Prompts;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class RecordChoice;
struct Workspace;

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Cancelled, Print, Properties };

    // Title and text of the question before a print with the form.
    static inline const QString kTitleFormPrint = QStringLiteral("Full Printing");
    static inline const QString kMsgFormPrint = QStringLiteral("Formもまるごと印刷されます。\r\n続けますか？");
    static inline const QString kMsgNoPrinter = QStringLiteral("プリンタが見つかりません。");
    static inline const QString kMsgCopiesRange = QStringLiteral("印刷部数は1から999までです。");
    static constexpr int kMaxCopies = 999;
    static constexpr int kRepeatMs = 200;

    PrintDialog(PrinterSetup &setup, Workspace &ws, Prompts &prompts, QWidget *parent = nullptr);

    // Lays the dialog out for showing (printer list, copies, port, the
    // landscape mark, the shift readout, the form choice) and shows it
    // modally, centred over its parent. OK hides the dialog and, for
    // "Form＋挿入データ", asks first: Print only when the user goes on.
    // Properties: the user asked for the printer's properties; the owner
    // shows them and runs the dialog again.
    Outcome run();
    // The laying out run() does before showing; a retained dialog keeps
    // its form choice unless the last confirmed print took the form.
    void prepare();

    // One half-millimetre step of the shift: 0 up, 1 left, 2 down, 3 right.
    // A step past the limit beeps and leaves the shift.
    bool stepShift(int direction);
    // Holding an arrow: pressed look, and Timer1 repeats its step until release.
    void pressArrow(int direction);
    void releaseArrow(int direction);
    // Timer1's tick: the held arrow's step.
    void repeatStep();

    // The copy arrows: one up or down within 1 … 999; nothing without a printer.
    void stepCopies(int delta);
    // A changed copy-count text: empty or 0 is one copy, above 999 is refused
    // with a message and the old count shown again.
    void copiesTyped(const QString &text);
    // Whether a key typed into the copy count is taken: digits and Backspace
    // (and keys that type nothing), never a paste.
    static bool acceptsCopiesKey(int key, Qt::KeyboardModifiers modifiers, const QString &text);

    // The user chose another printer in Combo1: it becomes current with its
    // own settings, measured, warned about when its paper is too large.
    void choosePrinter(const QString &name);

    // OK's rules once the dialog is hidden: Print, or Cancelled when there is
    // no printer or the user does not go on with the form.
    Outcome confirmPrint();

    // The printer's orientation changed while the dialog was open (another
    // printer chosen): the owner lays the canvas out again.
    bool orientationChanged() const { return orientationChanged_; }
    // Print the page as one picture instead of item by item.
    bool rasterChosen() const;
    void setRasterChosen(bool raster);

    // While a data file is attached the dialog offers its records: all, or
    // a range typed as "1-20,25". Without one the dialog prints the page.
    void offerRecords(const QString &fileName, qint64 records);
    void withdrawRecords();
    bool recordsOffered() const;
    // The records chosen; nullopt when the typed range is not one (OK then
    // says so and keeps the dialog open).
    std::optional<merge::RecordRange> chosenRecords() const;
    RecordChoice *recordChoice() const { return records_; }

    // cmdHelp: the owner opens the print help.
    std::function<void()> onHelp;
    // cmdCalibrate: the owner opens the calibration of the paper source shown.
    std::function<void(const SourceProfile &source)> onCalibrate;

    // The paper source the job would use now and its calibration profile;
    // nothing without a printer.
    const std::optional<SourceProfile> &source() const { return source_; }
    // Reads the profile file again and shows what applies.
    void showProfile();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPrinters();
    void showCopies();
    void showShift();
    void showPrinterDetails();
    void placeControls();
    QWidget *arrow(int direction) const { return picAdj_[direction]; }

    PrinterSetup &setup_;
    Workspace &ws_;
    Prompts &prompts_;

    QLabel *lblAdj_;
    QWidget *picAdj_[4];
    QLabel *lblRight_, *lblXp_, *lblDown_, *lblYp_, *lblYmm_;
    QLabel *Label1_, *Label3_, *Label5_, *Label7_, *Label6_, *Label9_, *Label10_, *lblTray_;
    QComboBox *Combo1_;
    QLineEdit *txtBusu_;
    QWidget *picUp_, *picDown_;
    QPushButton *cmdProperty_, *cmdHelp_, *cmdOK_, *cmdCancel_, *cmdCalibrate_;
    QLabel *lblProfile_;
    QRadioButton *optData_, *optForm_;
    QCheckBox *chkRaster_;
    RecordChoice *records_;
    QTimer *Timer1_;

    std::optional<TrayChoice> tray_;
    std::optional<SourceProfile> source_;
    int heldArrow_ = -1;
    bool fillingPrinters_ = false;
    bool orientationChanged_ = false;
    Outcome outcome_ = Outcome::Cancelled;
};
