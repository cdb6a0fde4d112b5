// The two scanner windows: frmSelectScanner chooses the source, frmScan2
// sets the scan conditions. Each takes values and gives values back; the
// commands decide what happens with them.
#pragma once

#include "sane_scanner.h"
#include "scan_settings.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class SelectScannerDialog : public QDialog {
    Q_OBJECT
public:
    SelectScannerDialog(const QList<imaging::ScanDevice> &devices, const QString &current,
                        QWidget *parent = nullptr);
    // The source chosen, without leading and trailing blanks.
    QString chosenName() const;

private:
    QComboBox *combo1_ = nullptr;
};

class ScanConditionsDialog : public QDialog {
    Q_OBJECT
public:
    ScanConditionsDialog(const ScannerValues &values, std::function<void()> help, QWidget *parent = nullptr);
    void setHelp(std::function<void()> help) { help_ = std::move(help); }
    // The values as the user left them (kept on OK and on キャンセル alike,
    // as the settings are).
    const ScannerValues &values() const { return conditions_.values(); }

    // The buttons' work, for tests.
    void chooseMode(ScanMode mode);
    void firstUp();
    void firstDown();
    void contrastUp();
    void contrastDown();
    void chooseFine(bool fine);

private:
    void showValues();

    ScanConditions conditions_;
    std::function<void()> help_;
    QRadioButton *jhoken_[3] = {};
    QLabel *label4_ = nullptr, *label5_ = nullptr, *label6_ = nullptr, *label7_ = nullptr;
    QPushButton *command6_ = nullptr, *command8_ = nullptr;
    QRadioButton *option6_ = nullptr, *option7_ = nullptr;
};
