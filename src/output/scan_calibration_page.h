// Measuring a printer from a scan of its printed calibration sheet: the
// scan read from an image file or from the scanner, the paper and its marks
// found, the map fitted and each mark's residual shown; then, offered, a
// second scan with the sheet turned 180° that cancels part of the
// scanner's own error. Only a fit that was accepted is offered for saving,
// under the paper source the page was opened for.
#pragma once

#include "calibration_scanner.h"
#include "sheet_scan.h"
#include "source_profile.h"

#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

class CalibrationDialog;
class Prompts;
class QLabel;
class QPushButton;
class QTableWidget;

inline const QString kScanPageHint = QStringLiteral(
    "印刷した較正シートを、黒い背景の上で読み取ってください"
    "(スキャナのふたを開けたまま、または黒い紙をかぶせて)。置く位置と向きは問いません。");
inline const QString kMsgScanNoPaper = QStringLiteral(
    "画像に%1の用紙が見つかりません。較正シートを黒い背景の上で読み取ってください。\n補正は保存されていません。");
inline const QString kMsgScanTargetsMissing = QStringLiteral(
    "較正シートの隅の目印か向きの印が見つかりません。シート全体が写るように読み取り直してください。\n"
    "補正は保存されていません。");
inline const QString kMsgScanMarksMissing = QStringLiteral(
    "較正シートの印が足りません(%1 個中 %2 個)。シート全体が写るように読み取り直してください。\n"
    "補正は保存されていません。");
inline const QString kMsgScanResidual = QStringLiteral(
    "印の位置が一つの補正にそろいません(最大のずれ %1 mm、許容 %2 mm)。\n補正は保存されていません。");
inline const QString kMsgScanImplausible = QStringLiteral(
    "求めた補正が大きすぎ、プリンタのずれとは考えられません。\n補正は保存されていません。");
inline const QString kMsgScanNotTurned = QStringLiteral(
    "2回目の画像では用紙が180°回されていません。用紙を上下逆さに置いて読み取り直してください。");
inline const QString kMsgScanUnreadable = QStringLiteral("画像ファイルを読み込めません。\n%1");
inline const QString kMsgScannerFailed = QStringLiteral("スキャナから読み取れませんでした。");
inline const QString kMsgScanOfferTurn = QStringLiteral(
    "補正を求めました。用紙を180°回してもう一度読み取ると、スキャナ自身のずれを打ち消せます。");
inline const QString kMsgScanPairFitted = QStringLiteral("2回の読み取りから補正を求めました。");
inline const QString kMsgScanSaved = QStringLiteral("補正を保存しました。");
inline const QString kScanPageCaption = QStringLiteral("スキャンで測る");
inline const QString kMsgScanNoPaperSize = QStringLiteral("この用紙サイズの較正シートはありません。");

class ScanCalibrationPage : public QWidget {
    Q_OBJECT
public:
    // Saves an accepted fit as the source's profile; true when it did.
    using SaveFit = std::function<bool(const MapFit &)>;
    // `scanner` may be empty: only image files are offered then.
    ScanCalibrationPage(const SourceProfile &source, Prompts &prompts, CalibrationScanner scanner, SaveFit save,
                        QWidget *parent = nullptr);

    // The fit on show (one scan or the pair); empty until a scan was read.
    const SheetScan &result() const { return result_; }

signals:
    void profileSaved();

private:
    enum class Source { File, Scanner };
    void readFirst(Source source);
    void readTurned();
    // A picture from the source, or nothing (said or cancelled).
    std::optional<QImage> acquire(Source source);
    // Puts the scan's fit on show: its picture, marks, map and message.
    void present(const SheetScan &scan, const QImage &picture, const QString &message);
    QString refusal(const SheetScan &scan) const;
    void save();
    void setStatus(const QString &text, bool problem);

    ProfileKey key_;
    QSizeF paperMm_;
    Prompts &prompts_;
    CalibrationScanner scanner_;
    SaveFit saveFit_;

    Source firstSource_ = Source::File;
    std::optional<SheetScan> first_;  // a first scan whose marks were read
    SheetScan result_;

    QPushButton *fromFile_ = nullptr;
    QPushButton *fromScanner_ = nullptr;
    QPushButton *turned_ = nullptr;
    QPushButton *save_ = nullptr;
    QLabel *picture_ = nullptr;
    QLabel *map_ = nullptr;
    QLabel *status_ = nullptr;
    QTableWidget *marks_ = nullptr;
};

// Adds the scan page to the calibration dialog as its next page, saving
// through the dialog; the page.
ScanCalibrationPage *AddScanCalibrationPage(CalibrationDialog &dialog, Prompts &prompts,
                                            CalibrationScanner scanner);
