#include "codepage.h"

#include <QList>

#include <algorithm>
#include <cerrno>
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

Converter &decoder()
{
    thread_local Converter c("UTF-32LE", "CP932");
    return c;
}

Converter &encoder()
{
    thread_local Converter c("CP932", "UTF-32LE");
    return c;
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

    std::vector<char> out(size_t(bytes.size()) * 4 + 64);
    size_t used = 0;
    QByteArray copy = bytes;  // iconv takes a non-const input pointer
    char *in = copy.data();
    size_t inLeft = size_t(copy.size());
    static const char kReplacement[4] = {char(0xFD), char(0xFF), 0, 0};  // U+FFFD
    while (!c.run(in, inLeft, out, used)) {
        if (out.size() - used < 4)
            out.resize(out.size() + 64);
        std::copy(kReplacement, kReplacement + 4, out.data() + used);
        used += 4;
        if (errno == EINVAL)
            break;  // cut-off sequence at the end
        ++in;
        --inLeft;
        c.reset();
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(out.data()), qsizetype(used / 4));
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
    QList<uint> ucs4 = text.toUcs4();
    if (!c.valid()) {
        if (lossless)
            *lossless = false;
        return text.toLatin1();
    }
    c.reset();
    std::vector<char> out(size_t(ucs4.size()) * 2 + 64);
    size_t used = 0;
    char *in = reinterpret_cast<char *>(ucs4.data());
    size_t inLeft = size_t(ucs4.size()) * 4;
    while (!c.run(in, inLeft, out, used)) {
        if (lossless)
            *lossless = false;
        if (out.size() - used < 1)
            out.resize(out.size() + 64);
        out[used++] = '?';
        const size_t skip = std::min<size_t>(4, inLeft);
        in += skip;
        inLeft -= skip;
        c.reset();
    }
    return QByteArray(out.data(), qsizetype(used));
}

}  // namespace cp932
