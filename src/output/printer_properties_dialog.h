// The printer's own properties, built from what its queue offers:
// orientation, every paper it has (also those larger than the canvas),
// tray, copies and one list per further option.
#pragma once

#include "cups_queue.h"
#include "printer_settings.h"

#include <QDialog>
#include <QVector>
#include <optional>

class QComboBox;
class QRadioButton;
class QSpinBox;

class PrinterPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PrinterPropertiesDialog(const QueueDescription &queue, const PrinterSettings &initial, QWidget *parent = nullptr);

    // The initial settings with what the dialog shows now. A paper the queue
    // cannot name by a paper code is not offered.
    PrinterSettings result() const;

    // Shows the dialog modally; the new settings when the user pressed OK.
    static std::optional<PrinterSettings> edit(const QueueDescription &queue, const PrinterSettings &initial,
                                               QWidget *parent);

private:
    PrinterSettings initial_;
    QRadioButton *optPortrait_;
    QRadioButton *optLandscape_;
    QComboBox *cboPaper_;
    QComboBox *cboTray_;
    QSpinBox *spnCopies_;
    // One list per further option, with the option's keyword.
    QVector<QPair<QString, QComboBox *>> optionLists_;
};
