/*
 * Walks the text one UTF-16 unit at a time, shifting or looking up each half-width one and joining
 * a kana with the sound mark after it.
 */
#include "full_width.h"

namespace {

// U+FF61..U+FF9F in order: punctuation, then the kana.
const char16_t kKatakana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

bool takesVoicedMark(QChar c)
{
    return (c >= QChar(u'カ') && c <= QChar(u'ト')) || (c >= QChar(u'ハ') && c <= QChar(u'ホ')) || c == QChar(u'ウ');
}

}  // namespace

QString ToFullWidth(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u' ') {
            out += QChar(0x3000);
        } else if (c >= 0x21 && c <= 0x7E) {
            // Both blocks keep the ASCII order, so one offset serves them all: 'A' 0x41 becomes
            // 0xFF21.
            out += QChar(char16_t(c - 0x21 + 0xFF01));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            QChar kana(kKatakana[c - 0xFF61]);
            const char16_t mark = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
            if (mark == 0xFF9E && takesVoicedMark(kana)) {
                // ウ + ゛ is ヴ, far from the others.
                kana = kana == QChar(u'ウ') ? QChar(u'ヴ') : QChar(char16_t(kana.unicode() + 1));
                // The mark is used up here; otherwise the next round would write it again as a
                // separate ゛.
                ++i;
            } else if (mark == 0xFF9F && kana >= QChar(u'ハ') && kana <= QChar(u'ホ')) {
                // The ゛ form follows the plain kana and the ゜ form comes after that: ハ U+30CF, バ
                // U+30D0, パ U+30D1.
                kana = QChar(char16_t(kana.unicode() + 2));
                ++i;
            }
            out += kana;
        } else {
            out += QChar(c);
        }
    }
    return out;
}
