#include "work_copy_correction.h"

#include "bmp_writer.h"
#include "image_file.h"
#include "image_rows.h"
#include "picture_tilt.h"
#include "pixel_levels.h"

namespace imaging {

CorrectionResult CorrectWorkCopy(const QString &path, int contrast, int brightness, int tiltHundredths)
{
    DecodedImage form = LoadImageFile(path);
    if (form.isNull())
        return CorrectionResult::Unreadable;
    QImage picture = form.image.format() == QImage::Format_RGB32 ? std::move(form.image)
                                                                 : FlattenToRgb(form.image);
    form.image = QImage();
    if (picture.isNull())
        return CorrectionResult::Unreadable;
    if (contrast != 0 || brightness != 0)
        AdjustPicture(picture, contrast, brightness);
    if (WrapTiltHundredths(tiltHundredths) != 0) {
        picture = TiltPicture(picture, tiltHundredths);
        if (picture.isNull())
            return CorrectionResult::Unreadable;
    }
    BmpWriter writer(path, BmpWriter::Mode::WorkFile);
    if (!StreamImage(picture, form.dpiX, form.dpiY, ImageTypeOf(picture), writer))
        return CorrectionResult::WriteFailed;
    return CorrectionResult::Done;
}

}  // namespace imaging
