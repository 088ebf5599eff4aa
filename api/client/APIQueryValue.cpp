#include "api/client/APIQueryValue.h"

#include "base/text/Scalars.h"

#include <QtCore/QChar>

namespace quorell {

namespace {

bool keptInQueryValue(char32_t scalar)
{
    return text::isAlphanumeric(scalar) || scalar == U'-' || scalar == U'.' || scalar == U'_' || scalar == U'~';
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
