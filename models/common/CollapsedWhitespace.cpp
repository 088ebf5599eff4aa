/*
 * Makes one pass over the code points and holds each blank back until the next visible character
 * arrives, so a trailing run is never written.
 */
#include "models/common/CollapsedWhitespace.h"

#include "base/text/Whitespace.h"

namespace quorell::text {

QString collapsedWhitespace(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool blankPending = false;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (isWhitespaceOrNewline(c)) {
            // Stays false while nothing has been written, which drops leading blanks: "  a  b "
            // gives "a b".
            blankPending = !result.isEmpty();
        } else {
            if (blankPending)
                result.append(QLatin1Char(' '));
            blankPending = false;
            result.append(text.mid(i, width));
        }
        i += width;
    }
    return result;
}

} // namespace quorell::text
