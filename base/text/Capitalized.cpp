/*
 * Walks the text as alternating runs of white space and words, copying the space and recasing each
 * word in two pieces.
 */
#include "base/text/Capitalized.h"

namespace quorell::text {

QString capitalizedWords(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype index = 0;
    while (index < text.size()) {
        if (text.at(index).isSpace()) {
            result.append(text.at(index));
            ++index;
            continue;
        }
        qsizetype end = index;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        // The first code point, a surrogate pair included, goes up.
        const qsizetype first = text.at(index).isHighSurrogate() && index + 1 < end ? 2 : 1;
        // Case is changed on strings because a letter may grow: "ßa" becomes "SSa", so the result
        // can outgrow the reserve.
        result.append(text.mid(index, first).toString().toUpper());
        result.append(text.mid(index + first, end - index - first).toString().toLower());
        index = end;
    }
    return result;
}

} // namespace quorell::text
