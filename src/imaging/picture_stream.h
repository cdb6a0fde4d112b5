// Any picture file this program reads, handed to a RowSink a band of rows
// at a time, and the sink that collects such rows into a QImage.
#pragma once

#include "image_file.h"
#include "row_sink.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>

namespace imaging {

// The kind of picture in the file, told by its first bytes; Any when it
// is none this program reads (or cannot be opened).
FileKind PictureKindOf(const QString &path);

// Pushes the picture at `path` into `sink`, top row first and upright:
// PNG and JPEG through our own decoders (png_reader.h, jpeg_reader.h), BMP
// through our BMP reader, GIF through Qt, read whole and then handed over.
// `only` restricts the kinds accepted. False when the file is no picture of
// an accepted kind, is cut short or damaged, is over the size limits, or
// the sink stopped; the sink's end() is reached only for a whole file.
// A JPEG is decoded reduced to the smallest size that covers `atLeast`,
// when given (StreamJpeg); the other kinds come at their full size.
bool StreamPicture(const QString &path, RowSink &sink, FileKind only = FileKind::Any, QSize atLeast = {});

// What the picture's header says (size as shown, resolution, storage type)
// without decoding its pixels; only a GIF is read whole. Nothing when
// StreamPicture would refuse the header.
std::optional<PictureHeader> ReadPictureHeader(const QString &path, FileKind only = FileKind::Any);

// Collects the rows it is given into one QImage that keeps the file's kind
// of storage, so that a BMP written from it keeps the depth: 1-bit pictures
// become Format_Mono, grey ones Format_Grayscale8, other palette pictures
// Format_Indexed8 (the colours as they come, up to 256); the rest RGB32, or
// ARGB32 with alpha. The header's resolution is put on the image.
class ImageSink : public RowSink {
public:
    bool begin(const PictureHeader &header) override;
    bool rows(int y, int count, const uchar *data, qsizetype stride) override;
    bool end() override;

    // The picture once end() has succeeded; null before.
    DecodedImage take();

private:
    enum class Mode { Mono, Grey, Indexed, Rgb, Argb };
    int colourIndex(QRgb colour);
    void widen();

    PictureHeader header_;
    Mode mode_ = Mode::Rgb;
    QImage image_;
    QList<QRgb> colours_;
    std::array<QRgb, 1024> slotColour_{};
    std::array<qint16, 1024> slotIndex_{};
    QRgb lastColour_ = 0;
    int lastIndex_ = -1;
    bool ended_ = false;
};

// The whole picture through an ImageSink, for LoadImageFile's PNG and JPEG.
DecodedImage DecodeWhole(const QString &path, FileKind kind);

}  // namespace imaging
