/*
 * Counting and cutting both step by scalarLength, so a count from one can serve as the maximum for
 * the other.
 */
#include "base/text/Scalars.h"

#include <QtCore/QChar>

namespace quorell::text {

namespace {

// The UTF-16 length of the scalar that starts at i.
qsizetype scalarLength(QStringView text, qsizetype i)
{
    // The bounds check must precede the look at i + 1: a high surrogate may be the last unit.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

qsizetype scalarCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += scalarLength(text, i))
        ++count;
    return count;
}

QString truncatedToScalars(QStringView text, qsizetype maximum)
{
    qsizetype end = 0;
    // For "a" and a surrogate pair with a maximum of 2, end goes 0, 1, 3. A maximum of zero or
    // less gives an empty string.
    for (qsizetype count = 0; count < maximum && end < text.size(); ++count)
        end += scalarLength(text, end);
    return text.first(end).toString();
}

bool isAlphanumeric(char32_t scalar)
{
    switch (QChar::category(scalar)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

} // namespace quorell::text
