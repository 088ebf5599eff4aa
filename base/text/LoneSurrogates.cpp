#include "base/text/LoneSurrogates.h"

namespace quorell::text {

QString withLoneSurrogatesReplaced(QStringView text)
{
    QString result = text.toString();
    // Written through one pointer: an index into the string would ask at
    // every unit whether it must be copied first.
    QChar *const units = result.data();
    const qsizetype size = result.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i].isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate())
            ++i;
        else if (units[i].isSurrogate())
            units[i] = QChar::ReplacementCharacter;
    }
    return result;
}

} // namespace quorell::text
