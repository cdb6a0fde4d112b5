// "プリンタの較正": makes the calibration profile of one paper source (queue,
// tray, paper, orientation). Its first page takes what a person reads off
// the printed calibration sheet; other ways of measuring add a page of
// their own with addPage and save their fit with saveFit.
#pragma once

#include "affine_map.h"
#include "hand_readings.h"
#include "source_profile.h"

#include <QDialog>
#include <QVector>
#include <functional>

class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class CalibrationDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("プリンタの較正");

    // The profile is saved into the file at `profilesPath`.
    CalibrationDialog(const SourceProfile &source, const QString &profilesPath, Prompts &prompts,
                      QWidget *parent = nullptr);

    // Adds a page after the others; its index.
    int addPage(QWidget *page, const QString &caption);
    const SourceProfile &source() const { return source_; }

    // The by-hand page: fits the map to the readings typed and shows each
    // reading's residual. A refused fit is said.
    MapFit fitReadings();
    // Fits the readings and saves the fit.
    bool saveReadings();
    // Saves the fit as this source's profile, with the queue's make and
    // model and the time. A refused fit or an unreadable profile file is
    // said and nothing is saved.
    bool saveFit(const MapFit &fit);
    // Whether a profile was saved while the dialog was open.
    bool saved() const { return saved_; }

    // What to read, in the order of the by-hand page's fields.
    const QVector<HandScale> &scales() const { return scales_; }

    // "較正シートを印刷": the owner prints the sheet for this source.
    std::function<void()> onPrintSheet;

private:
    QWidget *makeByHandPage();
    void sayRefused(const MapFit &fit);

    SourceProfile source_;
    QString profilesPath_;
    Prompts &prompts_;
    QVector<HandScale> scales_;
    QTabWidget *pages_;
    QVector<QLineEdit *> readings_;
    QVector<QLabel *> residuals_;
    QLabel *lblFit_;
    QPushButton *cmdPrintSheet_;
    bool saved_ = false;
};
