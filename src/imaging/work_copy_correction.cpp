/*
 * Changes the levels and tilt of a picture file in place, taking the cheapest route that fits.
 * Without a tilt, a plain BMP has its bytes mapped directly, and any other picture is streamed
 * band by band through LevelsSink into a BmpWriter on the same path. With a tilt the whole picture
 * is loaded, made RGB, levelled, turned and only then streamed to the writer. Each route ends in
 * one CorrectionResult, which keeps a source that cannot be read apart from a file that cannot be
 * written.
 */
#include "work_copy_correction.h"

#include "bmp_levels.h"
#include "bmp_writer.h"
#include "image_file.h"
#include "image_rows.h"
#include "picture_tilt.h"
#include "picture_stream.h"
#include "pixel_levels.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace imaging {

namespace {

// Passes rows on with their colour bytes through a level table; alpha, when
// the rows carry it, is left as it is.
class LevelsSink : public RowSink {
public:
    // Both the next sink and the table are held by reference, so they must outlive this sink.
    LevelsSink(RowSink &next, const LevelTable &table) : next_(next), table_(table) {}

    bool begin(const PictureHeader &header) override
    {
        // Kept because rows() takes the row width and the bytes per pixel from it; begin() must
        // therefore come before any rows.
        header_ = header;
        return next_.begin(header);
    }

    bool rows(int y, int count, const uchar *data, qsizetype stride) override
    {
        const int bpp = header_.bytesPerPixel();
        const qsizetype rowBytes = qsizetype(header_.widthPx) * bpp;
        // The band is packed without padding, so the stride handed on is rowBytes and not the
        // caller's. The next band overwrites the same buffer, so the next sink must be done with
        // the rows when its rows() returns.
        band_.resize(std::size_t(rowBytes) * std::size_t(count));
        auto work = [&](int r0, int r1) {
            for (int r = r0; r < r1; ++r) {
                const uchar *in = data + qsizetype(r) * stride;
                uchar *out = band_.data() + qsizetype(r) * rowBytes;
                if (bpp == 3) {
                    for (qsizetype i = 0; i < rowBytes; ++i)
                        out[i] = table_[in[i]];
                } else {
                    for (qsizetype i = 0; i < rowBytes; i += 4) {
                        out[i] = table_[in[i]];
                        out[i + 1] = table_[in[i + 1]];
                        out[i + 2] = table_[in[i + 2]];
                        out[i + 3] = in[i + 3];
                    }
                }
            }
        };
        // Short bands stay on the calling thread. The lower clamp matters because
        // hardware_concurrency() may return 0.
        const int threads = count < 64 ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        std::vector<std::thread> pool;
        // Rounded up so that no row is left over: 65 rows on 4 threads give shares of 17, starting
        // at 0, 17, 34 and 51, the last holding 14. The calling thread does the first share
        // itself.
        const int share = (count + threads - 1) / threads;
        for (int r0 = share; r0 < count; r0 += share)
            pool.emplace_back(work, r0, std::min(count, r0 + share));
        work(0, std::min(count, share));
        // All shares must be finished before the band is passed on.
        for (std::thread &t : pool)
            t.join();
        return next_.rows(y, count, band_.data(), rowBytes);
    }

    bool end() override { return next_.end(); }

private:
    RowSink &next_;
    const LevelTable &table_;
    PictureHeader header_;
    std::vector<uchar> band_;
};

}  // namespace

CorrectionResult CorrectWorkCopy(const QString &path, int contrast, int brightness, int tiltHundredths)
{
    if (WrapTiltHundredths(tiltHundredths) == 0) {
        // Levels alone need no whole picture: rows go from the old file
        // through the table to the new one, which replaces the old only
        // once complete.
        const LevelTable table = LevelTableFor(contrast, brightness);
        // Our own work copies are plain BMPs: their bytes are mapped as they lie.
        switch (ApplyLevelsToPlainBmp(path, table)) {
        case BmpLevelsResult::Done:
            return CorrectionResult::Done;
        case BmpLevelsResult::WriteFailed:
            return CorrectionResult::WriteFailed;
        case BmpLevelsResult::NotPlain:
            break;
        }
        BmpWriter writer(path, BmpWriter::Mode::WorkFile);
        LevelsSink levels(writer, table);
        if (StreamPicture(path, levels))
            return CorrectionResult::Done;
        // StreamPicture gives one bool for both ends of the stream, so the writer is asked which
        // end failed.
        return writer.writeFailed() ? CorrectionResult::WriteFailed : CorrectionResult::Unreadable;
    }
    DecodedImage form = LoadImageFile(path);
    if (form.isNull())
        return CorrectionResult::Unreadable;
    QImage picture = form.image.format() == QImage::Format_RGB32 ? std::move(form.image)
                                                                 : FlattenToRgb(form.image);
    // Frees the source pixels once flattened, so that they are not held through the levels and the
    // tilt. The resolution in `form` is still needed below.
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
