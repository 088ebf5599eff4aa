/*
 * Holds the number and string rules on which the canonical text of any-JSON values rests; changing
 * an output here changes which values compare equal.
 */
#include "models/common/AnyJSONAlgorithms.h"

#include "base/json/Document.h"

#include <QtCore/QLocale>
#include <QtCore/QVariant>

#include <cmath>

namespace quorell::anyjson {

std::optional<qint64> integerOf(const QJsonValue &number)
{
    // QJsonValue reports the type Double for every number, so the variant's type is what tells an
    // integer from 2.5.
    if (number.toVariant().typeId() != QMetaType::LongLong)
        return std::nullopt;
    return number.toInteger();
}

QString doubleText(double value)
{
    const double magnitude = std::abs(value);
    // Zero is kept out of the small-number test and ends as "0.0". Infinity and NaN leave here
    // too, before a fraction could be appended.
    if (!std::isfinite(value) || (magnitude != 0.0 && (magnitude < 1e-4 || magnitude >= 1e16)))
        return QString::number(value, 'e', QLocale::FloatingPointShortest);
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QString quoted(const QString &text)
{
    return QString::fromUtf8(json::encodeValue(QJsonValue(text)));
}

} // namespace quorell::anyjson
