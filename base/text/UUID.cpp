#include "base/text/UUID.h"

#include <QtCore/QUuid>

namespace quorell::text {

namespace {

QString inCase(const QString &text, LetterCase letterCase)
{
    return letterCase == LetterCase::upper ? text.toUpper() : text.toLower();
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

} // namespace

bool isUuid(QStringView text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

std::optional<QString> normalizedUuid(QStringView text, LetterCase letterCase)
{
    if (!isUuid(text))
        return std::nullopt;
    return inCase(text.toString(), letterCase);
}

QString newUuid(LetterCase letterCase)
{
    // createUuid() draws from the system's secure random generator.
    return inCase(QUuid::createUuid().toString(QUuid::WithoutBraces), letterCase);
}

} // namespace quorell::text
