#include "jpeg_reader.h"

#include "exif.h"
#include "image_file.h"

#include <QFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace imaging {
namespace {

constexpr qint64 kReadBytes = 64 * 1024;
constexpr qsizetype kBandBytes = 1 << 20;
constexpr int kApp1 = JPEG_APP0 + 1;

// libjpeg reports errors through this manager: a fatal one jumps back to
// StreamJpeg, never exit(); the warnings that mean missing pixel data mark
// the file damaged.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool damaged = false;
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;  // trace messages
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    ++err->pub.num_warnings;
    if (err->pub.msg_code == JWRN_JPEG_EOF || err->pub.msg_code == JWRN_HIT_MARKER)
        err->damaged = true;
}

// Reads the file in blocks. A file may end without its end-of-image
// marker once the scans have begun: the decoder is then handed that marker
// once, and whether the scans it read cover the picture is judged when the
// rows are out (scansCoverPicture). Any other end of the file is fatal here,
// never the grey fill libjpeg offers: in the headers, a second time, or in
// arithmetic-coded data, which gives no sign of being cut short.
struct Source {
    jpeg_source_mgr pub;
    QFile *file = nullptr;
    std::vector<JOCTET> buffer;
    bool scanning = false;       // the headers are read; the scans follow
    bool endMarkAdded = false;   // the file ended where the decoder wanted more
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo)
{
    auto *src = reinterpret_cast<Source *>(cinfo->src);
    const qint64 n = src->file->read(reinterpret_cast<char *>(src->buffer.data()), qint64(src->buffer.size()));
    if (n <= 0) {
        if (!src->scanning || src->endMarkAdded || cinfo->arith_code)
            ERREXIT(cinfo, JERR_INPUT_EOF);
        src->endMarkAdded = true;
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->pub.next_input_byte = src->buffer.data();
        src->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    src->pub.next_input_byte = src->buffer.data();
    src->pub.bytes_in_buffer = size_t(n);
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count)
{
    auto *src = reinterpret_cast<Source *>(cinfo->src);
    if (count <= 0)
        return;
    if (size_t(count) <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= size_t(count);
        return;
    }
    const qint64 beyond = qint64(count) - qint64(src->pub.bytes_in_buffer);
    src->pub.bytes_in_buffer = 0;
    const qint64 to = src->file->pos() + beyond;
    if (to > src->file->size() || !src->file->seek(to))
        ERREXIT(cinfo, JERR_INPUT_EOF);
}

// Everything that outlives a longjmp lives here, made before setjmp.
struct Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    Source src;
    bool created = false;
    std::vector<uchar> band, cmyk;
    std::vector<JSAMPROW> rowPointers;
    std::optional<UprightSink> upright;

    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

ExifFacts exifOf(const jpeg_decompress_struct &cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == kApp1 && m->data_length >= 14 && std::memcmp(m->data, "Exif\0", 5) == 0)
            return ReadExif(m->data, qsizetype(m->data_length));
    }
    return {};
}

// JFIF density wins unless it is missing, only an aspect ratio, out of
// range, or the 72 dpi many writers put there by default while EXIF has the
// real one.
void resolutionOf(const jpeg_decompress_struct &cinfo, const ExifFacts &exif, PictureHeader &header)
{
    Dpi jfif;
    if (cinfo.saw_JFIF_marker && cinfo.density_unit == 1)
        jfif = StatedDpi(cinfo.X_density, cinfo.Y_density);
    else if (cinfo.saw_JFIF_marker && cinfo.density_unit == 2)
        jfif = StatedDpi(cinfo.X_density * 2.54, cinfo.Y_density * 2.54);
    const bool placeholder = jfif.x == 72 && jfif.y == 72;
    if (exif.dpiX > 0 && (jfif.x == 0 || placeholder)) {
        header.dpiX = exif.dpiX;
        header.dpiY = exif.dpiY;
    } else {
        header.dpiX = jfif.x;
        header.dpiY = jfif.y;
    }
}

// Whether the scans read so far code the whole picture, for a file whose
// end-of-image marker is missing: a file cut between two scans decodes
// without a warning, as a coarser (progressive) or colourless picture.
// Progressive scans must have brought every coefficient of every component
// to its last bit; sequential ones must each have named every component.
// Read before jpeg_finish_decompress, which frees the progression state.
bool scansCoverPicture(const jpeg_decompress_struct &cinfo)
{
    for (int c = 0; c < cinfo.num_components; ++c) {
        if (cinfo.comp_info[c].quant_table == nullptr)  // latched by the first scan of the component
            return false;
        if (cinfo.progressive_mode && cinfo.coef_bits)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (cinfo.coef_bits[c][k] != 0)
                    return false;
    }
    return true;
}

// Adobe's CMYK is stored inverted (255 = no ink): red is then C * K / 255.
void cmykToRgb(const uchar *src, uchar *dst, int width)
{
    for (int x = 0; x < width; ++x, src += 4, dst += 3) {
        const unsigned k = src[3];
        dst[0] = uchar((src[0] * k + 127) / 255);
        dst[1] = uchar((src[1] * k + 127) / 255);
        dst[2] = uchar((src[2] * k + 127) / 255);
    }
}

}  // namespace

bool StreamJpeg(const QString &path, RowSink &target, QSize atLeast)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 fileBytes = file.size();
    auto d = std::make_unique<Decoder>();
    d->src.file = &file;
    d->src.buffer.resize(kReadBytes);
    jpeg_decompress_struct &cinfo = d->cinfo;
    cinfo.err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = errorExit;
    d->err.pub.emit_message = emitMessage;

    if (setjmp(d->err.jump))
        return false;

    jpeg_create_decompress(&cinfo);
    d->created = true;
    cinfo.src = &d->src.pub;
    d->src.pub.init_source = initSource;
    d->src.pub.fill_input_buffer = fillInput;
    d->src.pub.skip_input_data = skipInput;
    d->src.pub.resync_to_restart = jpeg_resync_to_restart;
    d->src.pub.term_source = termSource;
    d->src.pub.bytes_in_buffer = 0;
    d->src.pub.next_input_byte = nullptr;
    jpeg_save_markers(&cinfo, kApp1, 0xFFFF);

    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    d->src.scanning = true;
    const qint64 width = cinfo.image_width, height = cinfo.image_height;
    if (width < 1 || height < 1 || width > kMaxSidePx || height > kMaxSidePx || width * height > kMaxPixels)
        return false;
    // Huffman coding spends at least one bit on every 8 x 8 block of the
    // full-resolution component: a header claiming more blocks than the
    // file's bits is refused before the picture's memory is taken.
    if (!cinfo.arith_code && (width * height) / 64 > fileBytes * 8)
        return false;

    const ExifFacts exif = exifOf(cinfo);
    // Decoding at n / 8 of the size costs a fraction of the whole picture's
    // work; the largest reduction that still covers the wanted size wins.
    int eighths = 8;
    if (atLeast.isValid() && !atLeast.isEmpty()) {
        const QSize stored = OrientationSwapsSides(exif.orientation) ? atLeast.transposed() : atLeast;
        while (eighths > 1 && (width * (eighths - 1) + 7) / 8 >= stored.width()
               && (height * (eighths - 1) + 7) / 8 >= stored.height())
            --eighths;
    }
    cinfo.scale_num = unsigned(eighths);
    cinfo.scale_denom = 8;

    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;

    jpeg_calc_output_dimensions(&cinfo);
    const qint64 outWidth = cinfo.output_width, outHeight = cinfo.output_height;
    PictureHeader header;
    header.widthPx = int(outWidth);
    header.heightPx = int(outHeight);
    header.type.widthPx = int(outWidth);
    header.type.heightPx = int(outHeight);
    header.type.bitsPerPixel = grey ? 8 : 24;
    header.type.grey = grey;
    resolutionOf(cinfo, exif, header);
    header.dpiX = header.dpiX * eighths / 8;
    header.dpiY = header.dpiY * eighths / 8;

    // The sink learns the picture before the decoder starts, which for a
    // progressive file means reading every scan.
    d->upright.emplace(target, exif.orientation);
    RowSink &sink = *d->upright;
    if (!sink.begin(header))
        return false;
    jpeg_start_decompress(&cinfo);
    if (qint64(cinfo.output_width) != outWidth || qint64(cinfo.output_height) != outHeight
        || cinfo.output_components != (cmyk ? 4 : 3))
        return false;

    const qsizetype rowBytes = outWidth * 3;
    const int bandRows = int(std::clamp<qsizetype>(kBandBytes / rowBytes, 1, outHeight));
    d->band.resize(size_t(rowBytes) * size_t(bandRows));
    d->rowPointers.resize(size_t(bandRows));
    if (cmyk)
        d->cmyk.resize(size_t(outWidth) * 4 * size_t(bandRows));
    for (int i = 0; i < bandRows; ++i)
        d->rowPointers[size_t(i)] = cmyk ? d->cmyk.data() + qsizetype(i) * outWidth * 4
                                          : d->band.data() + qsizetype(i) * rowBytes;

    while (cinfo.output_scanline < cinfo.output_height) {
        const int top = int(cinfo.output_scanline);
        const int want = std::min<int>(bandRows, int(outHeight) - top);
        int got = 0;
        while (got < want) {
            const JDIMENSION n = jpeg_read_scanlines(&cinfo, d->rowPointers.data() + got, JDIMENSION(want - got));
            if (n == 0)
                return false;
            got += int(n);
        }
        if (d->err.damaged)
            return false;
        if (cmyk)
            for (int i = 0; i < got; ++i)
                cmykToRgb(d->cmyk.data() + qsizetype(i) * outWidth * 4, d->band.data() + qsizetype(i) * rowBytes,
                          int(outWidth));
        if (!sink.rows(top, got, d->band.data(), rowBytes))
            return false;
    }
    // A file of several scans was read to its end before the first row.
    if (d->src.endMarkAdded && !scansCoverPicture(cinfo))
        return false;
    // Reads on to the end-of-image marker.
    jpeg_finish_decompress(&cinfo);
    if (d->err.damaged)
        return false;
    return sink.end();
}

}  // namespace imaging
