#include "api/client/APIQueryValue.h"

#include <QtCore/QChar>

namespace quorell {

namespace {

bool keptInQueryValue(char32_t scalar)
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
        return scalar == U'-' || scalar == U'.' || scalar == U'_' || scalar == U'~';
    }
}

} // namespace

QString apiQueryValue(QStringView text)
{
    QString encoded;
    encoded.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar unit = text[i];
        const bool pair = unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t scalar = pair ? QChar::surrogateToUcs4(unit, text[i + 1])
            : unit.isSurrogate()     ? char32_t(QChar::ReplacementCharacter)
                                     : char32_t(unit.unicode());
        if (keptInQueryValue(scalar)) {
            encoded.append(text.mid(i, length));
        } else {
            const QByteArray bytes = QString::fromUcs4(&scalar, 1).toUtf8();
            for (const char byte : bytes)
                encoded += QLatin1Char('%') + QString::number(quint8(byte), 16).rightJustified(2, u'0').toUpper();
        }
        i += length;
    }
    return encoded;
}

} // namespace quorell
