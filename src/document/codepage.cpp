#include "codepage.h"

#include <QList>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace cp932 {
namespace {

bool isAscii(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

// One conversion descriptor per direction and thread; opening one costs more
// than converting a short caption.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

    // Converts as far as possible; returns false at a bad or cut-off sequence,
    // with in/inLeft at its first byte.
    bool run(char *&in, size_t &inLeft, std::vector<char> &out, size_t &used)
    {
        while (inLeft > 0) {
            if (out.size() - used < 64)
                out.resize(out.size() * 2 + 64);
            char *dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            const size_t r = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            used = size_t(dst - out.data());
            if (r != size_t(-1))
                continue;
            if (errno == E2BIG)
                continue;
            return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

// The text travels as UTF-16 in QString's own byte order: no pass through UCS-4.
constexpr const char *kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

Converter &decoder()
{
    thread_local Converter c(kUtf16, "CP932");
    return c;
}

Converter &encoder()
{
    thread_local Converter c("CP932", kUtf16);
    return c;
}

// Output memory kept from one conversion to the next (captions come by the
// thousand when a layout is read or saved).
std::vector<char> &scratch(size_t atLeast)
{
    thread_local std::vector<char> buffer;
    if (buffer.size() < atLeast)
        buffer.resize(atLeast);
    return buffer;
}

}  // namespace

QString decode(const QByteArray &bytes)
{
    if (isAscii(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    Converter &c = decoder();
    if (!c.valid())
        return QString::fromLatin1(bytes);
    c.reset();

    // One UTF-16 unit at most per byte, replacements included.
    std::vector<char> &out = scratch(size_t(bytes.size()) * 2 + 64);
    size_t used = 0;
    char *in = const_cast<char *>(bytes.constData());  // iconv only reads its input
    size_t inLeft = size_t(bytes.size());
    const char16_t replacement = QChar::ReplacementCharacter;
    while (!c.run(in, inLeft, out, used)) {
        if (out.size() - used < 2)
            out.resize(out.size() + 64);
        std::memcpy(out.data() + used, &replacement, 2);
        used += 2;
        if (errno == EINVAL)
            break;  // cut-off sequence at the end
        ++in;
        --inLeft;
        c.reset();
    }
    return QString(reinterpret_cast<const QChar *>(out.data()), qsizetype(used / 2));
}

QString unencodable(const QString &text)
{
    bool lossless = true;
    encode(text, &lossless);
    if (lossless)
        return {};
    QString out;
    QList<char32_t> seen;
    for (const char32_t cp : text.toUcs4()) {
        if (seen.contains(cp))
            continue;
        seen.append(cp);
        const QString one = QString::fromUcs4(&cp, 1);
        bool ok = true;
        encode(one, &ok);
        if (!ok)
            out += one;
    }
    return out;
}

QByteArray encode(const QString &text, bool *lossless)
{
    if (lossless)
        *lossless = true;
    bool ascii = true;
    for (QChar ch : text)
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();

    Converter &c = encoder();
    if (!c.valid()) {
        if (lossless)
            *lossless = false;
        return text.toLatin1();
    }
    c.reset();
    std::vector<char> &out = scratch(size_t(text.size()) * 2 + 64);
    size_t used = 0;
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.constData()));  // only read
    size_t inLeft = size_t(text.size()) * 2;
    while (!c.run(in, inLeft, out, used)) {
        if (lossless)
            *lossless = false;
        if (out.size() - used < 1)
            out.resize(out.size() + 64);
        out[used++] = '?';
        // One character is skipped: a surrogate pair whole, else one unit.
        const auto *unit = reinterpret_cast<const char16_t *>(in);
        const size_t skip = inLeft >= 4 && QChar::isHighSurrogate(unit[0]) && QChar::isLowSurrogate(unit[1]) ? 4 : 2;
        in += std::min(skip, inLeft);
        inLeft -= std::min(skip, inLeft);
        c.reset();
    }
    return QByteArray(out.data(), qsizetype(used));
}

}  // namespace cp932
