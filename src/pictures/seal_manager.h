// frmStamp "電子印鑑の準備": the registered seals, their preview, registering
// and removing files, making a seal from a scan (boost, crop, tilt, save)
// and choosing the seal to stamp. Every button is a method a test can call
// without exec(); the window asks its questions through Prompts.
#pragma once

#include "seal_loader.h"
#include "tool_state.h"

#include <QCursor>
#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>

class Prompts;
class QLabel;
class QListWidget;
class QPushButton;
class SealPreview;
class Settings;

inline const QString kMsgSealNotFound = QStringLiteral("ファイルが見つかりません。");
inline const QString kMsgSealCannotLoad = QStringLiteral("このファイルはロードできません。");
inline const QString kTitleSealTooLarge = QStringLiteral("注意！");
inline const QString kMsgSealTooLarge = QStringLiteral("このファイルは大き過ぎて\n印影として利用できません。");
inline const QString kTitleChooseSeal = QStringLiteral("印影選択");
inline const QString kMsgChooseSeal = QStringLiteral("リストから印影を選択してください。");
inline const QString kTitleRemoveSeal = QStringLiteral("リストから削除！");
inline const QString kTitleSealScan = QStringLiteral("印鑑のスキャン");
inline const QString kMsgSealScanned = QStringLiteral(
    "印鑑のスキャンが完了しました。\n\n"
    "　　　印影が傾いている時は印影画像上で\n"
    "　　　マウス左ボタンダウン＋ドラッグで\n"
    "　　　補正後に保存して下さい。");
inline const QString kMsgSealNoInk = QStringLiteral("スキャンした画像に印影が見つかりません。");
inline const QString kMsgSealNotSaved = QStringLiteral("電子印鑑を保存できませんでした。\n%1");

// A scanned page and the resolution the scanner gave it.
struct ScannedSeal {
    QImage page;
    double dpi = 0;
};

class SealManager : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTiltCursor = 128;

    SealManager(Settings &settings, Prompts &prompts, const units::PixelScale &scale, QWidget *parent = nullptr);

    // How a PDF seal's first page is made into a picture.
    void setPdfConverter(seal_loader::PdfConverter pdf) { pdf_ = std::move(pdf); }

    // 電子印鑑作成: one page from the scanner, or nothing (failed or
    // cancelled). Without it the button is disabled.
    void setScanner(std::function<std::optional<ScannedSeal>()> scan);
    // The tool state the window sets: the seal tool, the scan under way,
    // the text tool on ｷｬﾝｾル.
    std::function<void(ToolState)> setTool;
    // 選択実行: the seal at its display size, one pixel a screen pixel.
    std::function<void(const QImage &seal)> onChosen;
    // The shape palette hidden during a scan and shown again after.
    std::function<void(bool shown)> showShapePalette;
    std::function<void()> onHelp;
    std::function<QCursor(int)> cursorFor;

    // What opening does: the list filled, 保存 disabled, nothing shown.
    void prepare();
    void fillList();
    // A click on the list's entry `index`.
    void selectEntry(int index);
    void registerFile();   // 印鑑ファイル参照
    void removeSelected(); // リストから削除
    void choose();         // 選択実行
    void cancel();         // ｷｬﾝｾル
    void makeSeal();       // 電子印鑑作成
    void save();           // 保存

    // Tilting a scanned seal on the preview, pointer in preview twips.
    void pressPreview(double xTw, double yTw);
    void dragPreview(double xTw, double yTw);
    void releasePreview();

    QListWidget *list() const { return list_; }
    SealPreview *preview() const { return preview_; }
    // What 選択実行 hands over; null when no seal is loaded.
    const QImage &seal() const { return seal_; }
    int tiltTotal() const { return tiltTotal_; }
    bool tilting() const { return scanned_; }
    bool saveEnabled() const;
    bool loadingShown() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadEntry(int index);
    void showLoadFailure(seal_loader::Status status);
    void clearSeal();
    void endScan();
    void showScannedSeal();
    QString remembered(const QString &key) const;

    Settings &settings_;
    Prompts &prompts_;
    units::PixelScale scale_;
    seal_loader::PdfConverter pdf_;
    std::function<std::optional<ScannedSeal>()> scan_;

    QListWidget *list_ = nullptr;
    SealPreview *preview_ = nullptr;
    QLabel *lblIng_ = nullptr;
    QPushButton *cmdMakeStamp_ = nullptr;
    QPushButton *cmdReserve_ = nullptr;

    QImage seal_;
    int shownIndex_ = -1;
    seal_loader::Status lastFailure_ = seal_loader::Status::Loaded;
    // A scanned seal until it is saved or a list entry is chosen.
    bool scanned_ = false;
    QImage scanInk_;     // boosted, cut to the ink, full scan resolution
    double scanDpi_ = 0;
    QImage dragBasis_;   // the untilted seal at screen size, turned while dragging
    int tiltTotal_ = 0;
    double dragStart_ = 0;
    double dragDelta_ = 0;
};
