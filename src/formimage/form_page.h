// How the form image sits on the A4 page: the turn chosen from the
// picture's shape and the page orientation, and the page picture the canvas
// shows. Pure functions over values, so the rules are checked without a window.
#pragma once

#include "row_sink.h"
#include "shrinking_sink.h"
#include "units.h"

#include <QImage>
#include <optional>

struct FormPageInput {
    int orientation = 1;        // printer orientation: 2 landscape, anything else portrait
    int paperSize = 9;          // printer paper code; 9 is A4
    int paperHeightTw = units::kA4LongTw;  // the printer's page height
    units::PixelScale scale;
};

struct FormPage {
    bool landscapePicture = false;  // wider than high
    bool landscapePage = false;
    int turnDegrees = 0;            // counter-clockwise: 0, 90 or 270
    int pageWidthTw = units::kA4ShortTw;
    int pageHeightTw = units::kA4LongTw;
    int offsetYPx = 0;              // non-A4 landscape paper: picture moved down (or up)
    QImage picture;                 // page-sized, one pixel per TwipsPerPixel twips
};

// The page layout for a picture of `sizePx`; `picture` stays null.
FormPage PlanFormPage(QSize sizePx, const FormPageInput &in);

// The whole page: the picture turned as planned and stretched with smoothing
// over the full A4 page, whatever its own size, aspect or resolution. The
// program makes pages with FormPageSink below; this whole-picture form is
// the reference it is checked against.
FormPage ComposeFormPage(const QImage &picture, const FormPageInput &in);

// The size the picture is stretched to before the planned turn.
QSize StretchedSizePx(const FormPage &plan, const FormPageInput &in);
// The page from a picture already stretched to StretchedSizePx: turned and
// moved as planned.
FormPage PlaceOnPage(FormPage plan, const QImage &stretched, const FormPageInput &in);

// The page made straight from a stream of rows: the plan is taken from the
// size in the header, the rows are averaged down to the stretched size as
// they come, and only that small picture is turned. The full picture is
// never held.
class FormPageSink : public imaging::RowSink {
public:
    explicit FormPageSink(const FormPageInput &in) : in_(in) {}

    bool begin(const imaging::PictureHeader &header) override;
    bool rows(int y, int count, const uchar *data, qsizetype stride) override;
    bool end() override;
    bool takesGreyRows() const override { return true; }

    // After a successful end(): the page as ComposeFormPage makes it.
    const FormPage &page() const { return page_; }

private:
    FormPageInput in_;
    FormPage page_;
    std::optional<imaging::ShrinkingSink> shrink_;
};

// Layout of the correction dialog for the form image's shape (twips).
struct CorrectionLayout {
    int pictureWidthTw = 0;   // Picture1 and picTemp
    int pictureHeightTw = 0;
    int dialogWidthTw = 0;
    int dialogHeightTw = 0;
    int okLeftTw = 0;         // Command1 (OK) and Command3 (キャンセル)
    int command4LeftTw = 0;
};
CorrectionLayout CorrectionDialogLayout(bool landscapePicture);
