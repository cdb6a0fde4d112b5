/*
 * Turns the stored scan values into what the dialog shows, what the scanner is asked for and how
 * the scanned page is finished. ScanModeOf picks the mode and the rest branches on it: black and
 * white works on the threshold, grey and colour each on their own brightness and contrast. The
 * scanner is asked only for grey or colour rows; threshold and tone are applied afterwards in
 * FinishScannedPage, so the request and the finish need the same values.
 */
#include "scan_settings.h"

#include "scan_tone.h"
#include "image_file.h"

#include <algorithm>

using namespace scan_limits;

// Any stored number other than 0 and 2 counts as grey, so an odd value still gives a mode.
ScanMode ScanModeOf(const ScannerValues &v)
{
    if (v.pixType == 0)
        return ScanMode::BlackWhite;
    return v.pixType == 2 ? ScanMode::Colour : ScanMode::Grey;
}

double ShownThreshold(int threshold) { return (threshold - 128) / 12.0; }
double ShownBrightness(int bright) { return bright / 20.0 - 3; }
double ShownContrast(int contrast) { return contrast / 100.0; }

QString ShownNumber(double value)
{
    // Six fixed decimals guarantee a point, so stripping zeros stops there: 10 goes "10.000000",
    // "10.", "10". A tiny negative value ends as "-0", hence the last test.
    QString s = QString::number(value, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

void ScanConditions::firstUp()
{
    // A step moves the shown number by 1 unless the limit cuts it short: 240 + 12 is held to 248.
    if (mode() == ScanMode::BlackWhite)
        v_.threshold = std::min(v_.threshold + kThresholdStep, kThresholdMax);
    else
        bright() = std::min(bright() + kBrightStep, kBrightMax);
}

void ScanConditions::firstDown()
{
    if (mode() == ScanMode::BlackWhite)
        v_.threshold = std::max(v_.threshold - kThresholdStep, kThresholdMin);
    else
        bright() = std::max(bright() - kBrightStep, kBrightMin);
}

void ScanConditions::contrastUp()
{
    if (contrastShown())
        contrast() = std::min(contrast() + kContrastStep, kContrastMax);
}

void ScanConditions::contrastDown()
{
    if (contrastShown())
        contrast() = std::max(contrast() - kContrastStep, kContrastMin);
}

QString ScanConditions::firstCaption() const
{
    return mode() == ScanMode::BlackWhite ? QStringLiteral("しきい値") : QStringLiteral("ブライトネス");
}

QString ScanConditions::firstText() const
{
    if (mode() == ScanMode::BlackWhite)
        return ShownNumber(ShownThreshold(v_.threshold));
    return ShownNumber(ShownBrightness(mode() == ScanMode::Colour ? v_.bright2 : v_.bright));
}

QString ScanConditions::contrastText() const
{
    // Colour uses contrast and grey contrast2, the reverse of brightness, where colour has the
    // field with the 2.
    return ShownNumber(ShownContrast(mode() == ScanMode::Colour ? v_.contrast : v_.contrast2));
}

imaging::ScanRequest ScanRequestFor(const ScannerValues &values)
{
    imaging::ScanRequest r;
    r.device = values.scannerName.trimmed();
    // Black and white is scanned in grey too, because the threshold is applied to grey levels
    // later.
    r.colour = ScanModeOf(values) == ScanMode::Colour ? imaging::ScanColour::Colour : imaging::ScanColour::Grey;
    r.dpi = values.extended ? kFineDpi : kStandardDpi;
    r.areaMm = QRectF(0, 0, 210, 297);
    return r;
}

imaging::ScanRequest CalibrationScanRequest(const ScannerValues &values)
{
    imaging::ScanRequest r;
    r.device = values.scannerName.trimmed();
    r.colour = imaging::ScanColour::Grey;
    r.dpi = kStandardDpi;
    // Larger than any glass: the device clips it to all it has.
    r.areaMm = QRectF(0, 0, 1000, 1000);
    return r;
}

QImage FinishScannedPage(const QImage &page, const ScannerValues &values)
{
    // Values from the settings file are held to the dialog's limits.
    switch (ScanModeOf(values)) {
    case ScanMode::BlackWhite:
        return imaging::ThresholdPage(page, std::clamp(values.threshold, kThresholdMin, kThresholdMax));
    case ScanMode::Grey:
    case ScanMode::Colour: {
        const bool colour = ScanModeOf(values) == ScanMode::Colour;
        const int bright = std::clamp(colour ? values.bright2 : values.bright, kBrightMin, kBrightMax);
        const int contrast = std::clamp(colour ? values.contrast : values.contrast2, kContrastMin, kContrastMax);
        // Rounded to whole numbers, halves away from zero, before the table is built: a stored
        // brightness of 70 shows as 0.5 and is applied as 1.
        const int shownBright = int(std::lround(ShownBrightness(bright)));
        const int shownContrast = int(std::lround(ShownContrast(contrast)));
        QImage out = page;
        if (shownBright != 0 || shownContrast != 0)
            imaging::ApplyLevelTable(out, imaging::ScanToneTable(shownBright, shownContrast));
        return out;
    }
    }
    return page;
}
