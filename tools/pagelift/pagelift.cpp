// pagelift: renders one page of a PDF file to a PNG picture.
//
//   pagelift ARGUMENT
//
// ARGUMENT is the number of characters of the page text, the page text and
// the PDF file's full path, with nothing between: page 3 of /x/a.pdf is
// "13/x/a.pdf", page 12 is "212/x/a.pdf". The page (counted from 1) is
// rendered at 300 dpi with antialiasing to "tmpPDF.png" in the current
// folder, with its resolution stored. For a page the file does not have,
// "NumPDF.txt" is written instead, its first line the number of the last
// page. Either file is written whole under a temporary name and renamed, so
// the program never sees half a file. Exit codes: pagelift_protocol.h.
// Nothing is printed: poppler's own complaints are silenced too.
#include "pagelift_protocol.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <png.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Request {
    long long page = 0;  // as given; out of range is the caller's business
    std::string path;
};

// The page text: an optional sign and at least one digit. Values beyond
// long long read as the nearest end, which no document has as a page.
std::optional<long long> pageNumber(std::string_view text)
{
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range)
        value = LLONG_MAX;
    else if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

// The count is read as `countDigits` decimal digits.
std::optional<Request> readWith(std::string_view arg, size_t countDigits)
{
    if (arg.size() <= countDigits)
        return std::nullopt;
    size_t length = 0;
    const auto [end, error] = std::from_chars(arg.data(), arg.data() + countDigits, length);
    if (error != std::errc() || end != arg.data() + countDigits || length == 0 || arg.size() - countDigits <= length)
        return std::nullopt;
    const std::optional<long long> page = pageNumber(arg.substr(countDigits, length));
    if (!page)
        return std::nullopt;
    return Request{*page, std::string(arg.substr(countDigits + length))};
}

// The count has one digit for any page below 10^9. Only when that reading
// leaves a relative path and a two-digit count leaves a full one is the
// longer page text meant.
std::optional<Request> readArgument(std::string_view arg)
{
    std::optional<Request> one = readWith(arg, 1);
    if (one && one->path.front() == '/')
        return one;
    if (std::optional<Request> two = readWith(arg, 2); two && two->path.front() == '/')
        return two;
    return one;
}

// Writes through a temporary name in the same folder and renames, so the
// final name holds a whole file or nothing.
template <typename Write>
bool writeWhole(const char *name, const char *partial, Write write)
{
    if (!write(std::string(partial)) || std::rename(partial, name) != 0) {
        std::remove(partial);
        return false;
    }
    return true;
}

bool writeText(const std::string &path, const std::string &text)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

// 300 dpi unless the page is huge: a poster-sized page is rendered with at
// most this many pixels, at the resolution that gives, so that neither this
// program nor the one reading the picture runs out of memory.
constexpr double kMaxPixels = 64e6;
constexpr double kMaxSidePx = 20000;

int resolutionFor(const poppler::page &page)
{
    const poppler::rectf box = page.page_rect(poppler::crop_box);
    const double widthIn = std::abs(box.width()) / 72.0, heightIn = std::abs(box.height()) / 72.0;
    double dpi = pagelift::kDpi;
    if (widthIn > 0 && heightIn > 0) {
        dpi = std::min(dpi, std::sqrt(kMaxPixels / (widthIn * heightIn)));
        dpi = std::min(dpi, kMaxSidePx / std::max(widthIn, heightIn));
    }
    return std::max(1, int(dpi));
}

// libpng's messages stay unprinted; an error ends the write.
void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngRemark(png_structp, png_const_charp) {}

// RGB rows straight from the renderer, with the resolution in pHYs. The
// file is read once, right away, by the program: the fastest deflate level
// and one cheap row filter keep the write a fraction of the render.
bool writePng(const std::string &path, const poppler::image &picture, int dpi)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngRemark);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // Nothing with a destructor lives in this frame across the jump.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        const auto perMetre = png_uint_32(std::lround(dpi / 0.0254));
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
        png_write_info(png, info);
        const char *row = picture.const_data();
        for (int y = 0; y < picture.height(); ++y, row += picture.bytes_per_row())
            png_write_row(png, reinterpret_cast<png_const_bytep>(row));
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && written;
}

void quiet(const std::string &, void *) {}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return pagelift::kBadArgument;
    const std::optional<Request> request = readArgument(argv[1]);
    if (!request)
        return pagelift::kBadArgument;

    poppler::set_debug_error_function(quiet, nullptr);
    const std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(request->path));
    if (!doc)
        return pagelift::kUnreadable;
    if (doc->is_locked())
        return pagelift::kLocked;

    const int pages = doc->pages();
    if (request->page < 1 || request->page > pages) {
        const auto count = [pages](const std::string &path) { return writeText(path, std::to_string(pages) + "\n"); };
        const bool written = writeWhole(pagelift::kPageCountFile, pagelift::kPageCountFilePart, count);
        return written ? pagelift::kNoSuchPage : pagelift::kRenderFailed;
    }

    const std::unique_ptr<poppler::page> page(doc->create_page(int(request->page - 1)));
    if (!page)
        return pagelift::kUnreadable;
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_rgb24);
    const int dpi = resolutionFor(*page);
    const poppler::image picture = renderer.render_page(page.get(), dpi, dpi);
    if (!picture.is_valid() || picture.format() != poppler::image::format_rgb24)
        return pagelift::kRenderFailed;
    const auto png = [&picture, dpi](const std::string &path) { return writePng(path, picture, dpi); };
    const bool written = writeWhole(pagelift::kPageFile, pagelift::kPageFilePart, png);
    return written ? pagelift::kWritten : pagelift::kRenderFailed;
}
