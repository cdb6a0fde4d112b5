// The scan conditions the user sets in the scan dialog, their steps and
// limits, and what a scan request is made of. Pure values: the dialog shows
// them, the acquisition reads them, tests call them directly.
#pragma once

#include "sane_scanner.h"
#include "workspace.h"

#include <QImage>
#include <QString>

// What a scanned page is for. The caller says it; it is never guessed from
// the tool of the moment.
// Calibration reads a printed sheet as it lies on the glass: grey at
// 300 dpi over the whole glass, no tone or threshold applied.
enum class ScanPurpose { Form, Picture, Seal, Calibration };

// Colour modes as stored in `PixType`.
enum class ScanMode { BlackWhite = 0, Grey = 1, Colour = 2 };

namespace scan_limits {
inline constexpr int kThresholdMin = 8, kThresholdMax = 248, kThresholdStep = 12;
inline constexpr int kBrightMin = -840, kBrightMax = 960, kBrightStep = 20;
inline constexpr int kContrastMin = -1000, kContrastMax = 700, kContrastStep = 100;
inline constexpr int kStandardDpi = 300, kFineDpi = 600;
}  // namespace scan_limits

ScanMode ScanModeOf(const ScannerValues &v);

// The numbers the dialog shows: threshold (v - 128) / 12, brightness
// v / 20 - 3, contrast v / 100; decimals without trailing zeros.
double ShownThreshold(int threshold);
double ShownBrightness(int bright);
double ShownContrast(int contrast);
QString ShownNumber(double value);

// The scan dialog's rules over the values it was given.
class ScanConditions {
public:
    explicit ScanConditions(const ScannerValues &values) : v_(values) {}
    const ScannerValues &values() const { return v_; }

    void chooseMode(ScanMode mode) { v_.pixType = int(mode); }
    ScanMode mode() const { return ScanModeOf(v_); }
    void setFine(bool fine) { v_.extended = fine; }

    // The first value: the threshold in black and white, else the mode's
    // brightness. The second: the mode's contrast (nothing in black and white).
    void firstUp();
    void firstDown();
    void contrastUp();
    void contrastDown();

    QString firstCaption() const;   // "しきい値" or "ブライトネス"
    QString firstText() const;
    bool contrastShown() const { return mode() != ScanMode::BlackWhite; }
    QString contrastText() const;

private:
    int &bright() { return mode() == ScanMode::Colour ? v_.bright2 : v_.bright; }
    int &contrast() { return mode() == ScanMode::Colour ? v_.contrast : v_.contrast2; }
    ScannerValues v_;
};

// The page asked of the scanner: A4 from the top-left corner, grey for
// black-and-white and grey scans, colour for colour, 300 or 600 dpi. Made
// from the values of the moment for every purpose.
imaging::ScanRequest ScanRequestFor(const ScannerValues &values);
// The page asked for a calibration sheet: grey, 300 dpi, the whole glass.
imaging::ScanRequest CalibrationScanRequest(const ScannerValues &values);

// The scanner's page finished in software: black and white by the
// threshold (black below it); grey and colour through the tone of their
// brightness and contrast. The resolution is kept.
QImage FinishScannedPage(const QImage &page, const ScannerValues &values);
