#include "base/json/Codec.h"

#include "base/json/JSONError.h"
#include "base/text/UUID.h"
#include "base/time/Iso8601.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace quorell::json {

namespace {

void expect(bool matches, const Value &value, const Location &where, const char *expected)
{
    if (!matches)
        throw JSONError::wrongType(where.toString(), QLatin1String(expected), value);
}

QString numberText(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace

bool Codec<bool>::read(const Value &value, const Location &where)
{
    expect(value.isBool(), value, where, "a boolean");
    return value.toBool();
}

qint64 Codec<qint64>::read(const Value &value, const Location &where)
{
    expect(value.isDouble(), value, where, "a number");
    // Qt keeps integers that fit in 64 bits exactly; toInteger() also takes a
    // whole double in range (1.0, 1e3), and gives the fallback for anything else.
    // parse() keeps integer text below the range from reading as the minimum.
    const qint64 integer = value.toInteger(0);
    if (integer != 0)
        return integer;
    const double number = value.toDouble();
    if (number != 0.0) {
        throw JSONError::invalidValue(where.toString(),
            std::trunc(number) != number
                ? QStringLiteral("%1 is not a whole number.").arg(numberText(number))
                : QStringLiteral("%1 does not fit in a 64-bit integer.").arg(numberText(number)));
    }
    return integer;
}

int Codec<int>::read(const Value &value, const Location &where)
{
    const qint64 integer = Codec<qint64>::read(value, where);
    if (integer < std::numeric_limits<int>::min() || integer > std::numeric_limits<int>::max()) {
        throw JSONError::invalidValue(where.toString(),
            QStringLiteral("%1 does not fit in a 32-bit integer.").arg(integer));
    }
    return static_cast<int>(integer);
}

double Codec<double>::read(const Value &value, const Location &where)
{
    expect(value.isDouble(), value, where, "a number");
    return value.toDouble();
}

QString Codec<QString>::read(const Value &value, const Location &where)
{
    expect(value.isString(), value, where, "a string");
    return value.toString();
}

QString RepeatedText::read(const Value &value, const Location &where)
{
    expect(value.isString(), value, where, "a string");
    // Qt's values hold no text to compare in place: theirs is made anyway.
    const std::optional<std::string_view> fast = value.fastUtf8();
    if (!fast || fast->empty())
        return value.toString();
    // A few, for the several such fields of one record and the few texts each
    // takes in turn (a thread's log: its id, a type, a person's id, "user"
    // and "agent"); each thread keeps its own, so that no thread counts
    // references to another's. The text read last comes first and a new one
    // takes the place of the one read longest ago, so that the texts a long
    // list keeps naming stay while others come and go.
    struct Seen
    {
        QByteArray utf8;
        QString text;
    };
    thread_local std::array<Seen, 8> seen;
    const QByteArrayView utf8(fast->data(), qsizetype(fast->size()));
    for (auto entry = seen.begin(); entry != seen.end(); ++entry) {
        if (entry->utf8 == utf8) {
            std::rotate(seen.begin(), entry, entry + 1);
            return seen.front().text;
        }
    }
    std::rotate(seen.begin(), seen.end() - 1, seen.end());
    seen.front() = {.utf8 = utf8.toByteArray(), .text = QString::fromUtf8(utf8)};
    return seen.front().text;
}

QUuid Codec<QUuid>::read(const Value &value, const Location &where)
{
    expect(value.isString(), value, where, "a string");
    const QString text = value.toString();
    if (!text::isUuid(text))
        throw JSONError::invalidValue(where.toString(), QStringLiteral("Cannot decode UUID from: ") + text);
    return QUuid::fromString(text);
}

QJsonValue Codec<QUuid>::write(const QUuid &value)
{
    return value.toString(QUuid::WithoutBraces).toUpper();
}

QDateTime Codec<QDateTime>::read(const Value &value, const Location &where)
{
    expect(value.isString(), value, where, "a string");
    const QString text = value.toString();
    if (auto date = iso8601::parse(text))
        return *date;
    throw JSONError::invalidValue(where.toString(), QStringLiteral("Cannot decode date from: ") + text);
}

QJsonValue Codec<QDateTime>::write(const QDateTime &value)
{
    // Undefined leaves the field out of an object: a date that cannot be read
    // back is not written at all.
    if (!iso8601::isWritable(value))
        return QJsonValue(QJsonValue::Undefined);
    return iso8601::format(value, iso8601::Precision::wholeSeconds);
}

QJsonValue MillisecondDate::write(const QDateTime &value)
{
    if (!iso8601::isWritable(value))
        return QJsonValue(QJsonValue::Undefined);
    return iso8601::format(value, iso8601::Precision::milliseconds);
}

QJsonObject Codec<QJsonObject>::read(const Value &value, const Location &where)
{
    expect(value.isObject(), value, where, "an object");
    return value.toObject();
}

QJsonArray Codec<QJsonArray>::read(const Value &value, const Location &where)
{
    expect(value.isArray(), value, where, "an array");
    return value.toArray();
}

} // namespace quorell::json
