/*
 * Checks and normalizes untrusted-size JSON values before they are used in events.
 * isBoundedJSONValue walks a value with one running entry count and gives up once a bound is
 * passed. The text functions turn scalars into trimmed text of limited length, with decimalText as
 * the one place where numbers become text; the token counts are read through it as well.
 * normalizedHermesUsage brings the differing key names of usage reports to one fixed set of six
 * counts, or gives nothing when a count is missing, malformed or does not add up.
 */
#include "localagent/hermes/HermesEventNormalization.h"
#include "localagent/hermes/HermesEventFields.h"

#include "base/text/Scalars.h"
#include "base/text/Whitespace.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLocale>
#include <QtCore/QMetaType>
#include <QtCore/QVariant>

#include <algorithm>
#include <cmath>

namespace quorell::HermesEventNormalization {

namespace {

constexpr qsizetype maximumStringScalars = 65536;
constexpr int maximumContainerDepth = 7;
constexpr qsizetype maximumEntries = 128;
constexpr qsizetype maximumEventNameScalars = 128;
// Doubles hold every integer up to here exactly.
constexpr double exactIntegerLimit = 9007199254740992.0;

bool isBoundedString(const QString &text)
{
    // Each scalar takes one or two UTF-16 units.
    if (text.size() <= maximumStringScalars)
        return true;
    // Above 131072 units the text must hold more than 65536 scalars, so the counting is skipped.
    return text.size() <= 2 * maximumStringScalars && text::scalarCount(text) <= maximumStringScalars;
}

// Counts the entries of every container into entries and stops as soon as
// a bound is passed, so the work stays within the bounds too.
bool isBoundedAt(const QJsonValue &value, int depth, qsizetype &entries)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Bool:
        return true;
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::String:
        return isBoundedString(value.toString());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        entries += array.size();
        // The outermost value has depth 0, so containers may nest eight deep and a ninth is
        // refused. Entries add up over the whole value, not per container: an outer array of 100
        // one-element arrays is refused at its 29th element, when the count reaches 129.
        if (depth > maximumContainerDepth || entries > maximumEntries)
            return false;
        return std::all_of(array.begin(), array.end(),
            [&](const QJsonValue &element) { return isBoundedAt(element, depth + 1, entries); });
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        entries += object.size();
        if (depth > maximumContainerDepth || entries > maximumEntries)
            return false;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!isBoundedString(it.key()) || !isBoundedAt(it.value(), depth + 1, entries))
                return false;
        }
        return true;
    }
    // The value of an absent key is refused, unlike an explicit null.
    case QJsonValue::Undefined:
        break;
    }
    return false;
}

bool isLowercaseLetter(QChar c)
{
    return c >= u'a' && c <= u'z';
}

// "tool_2" passes; "2tool", "_tool" and "Tool" do not.
bool isEventNameSegment(QStringView segment)
{
    if (segment.isEmpty() || !isLowercaseLetter(segment.front()))
        return false;
    return std::all_of(segment.begin() + 1, segment.end(),
        [](QChar c) { return isLowercaseLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; });
}

bool isDecimalDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A count: a number (not a Boolean) whose decimal text is a non-negative
// integer; nothing for anything else.
std::optional<qint64> tokenCount(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Judged by the text, so 12.0 counts as "12", while -3 and 12.5 fail on the sign and the
    // point.
    const QString text = decimalText(value);
    if (!isDecimalDigits(text))
        return std::nullopt;
    bool ok = false;
    const qint64 count = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(count) : std::nullopt;
}

// A count that may be absent: absent gives fallback, present must be valid.
struct OptionalCount
{
    bool valid = true;
    qint64 count = 0;
};

OptionalCount countOr(const QJsonObject &object, const QString &key, qint64 fallback)
{
    // Absent and malformed differ: a key present with null is invalid and does not get the
    // fallback.
    if (!object.contains(key))
        return {true, fallback};
    const std::optional<qint64> count = tokenCount(object.value(key));
    return count ? OptionalCount{true, *count} : OptionalCount{false, 0};
}

// The count under key, else under alternative; nothing when neither is there.
std::optional<OptionalCount> requiredCount(const QJsonObject &object, const QString &key, const QString &alternative)
{
    // Presence alone decides. A malformed value under key is not made good by a valid one under
    // alternative.
    const QString present = object.contains(key) ? key : alternative;
    if (!object.contains(present))
        return std::nullopt;
    return countOr(object, present, 0);
}

// The count under key, else the one under nestedKey of the object under
// detailsKey, else 0.
OptionalCount countWithDetail(const QJsonObject &usage, const QString &key, const QString &detailsKey,
    const QString &nestedKey)
{
    if (usage.contains(key))
        return countOr(usage, key, 0);
    const QJsonValue details = usage.value(detailsKey);
    return details.isObject() ? countOr(details.toObject(), nestedKey, 0) : OptionalCount{true, 0};
}

} // namespace

// Integers stored as such are printed directly, since going through a double could change those
// past the exact limit. Whole doubles below it are printed without an exponent, 1e6 as "1000000";
// the rest take the shortest text that reads back as the same double.
QString decimalText(const QJsonValue &number)
{
    if (number.toVariant().metaType().id() == QMetaType::LongLong)
        return QString::number(number.toInteger());
    const double value = number.toDouble();
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < exactIntegerLimit)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Booleans become words and numbers decimal text, so a caller can read an id sent as 42 or as "42"
// alike. Null and containers give nothing.
std::optional<QString> scalarText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return decimalText(value);
    case QJsonValue::Null:
    case QJsonValue::Array:
    case QJsonValue::Object:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

bool isBoundedJSONValue(const QJsonValue &value)
{
    qsizetype entries = 0;
    return isBoundedAt(value, 0, entries);
}

bool isValidHermesEventName(const QString &name)
{
    // Only ASCII passes the segment test, so units count scalars here.
    if (name.isEmpty() || name.size() > maximumEventNameScalars)
        return false;
    // The split keeps empty segments, so "run..done" and "run." are refused. "approval.request"
    // passes, while "approval" alone lacks the second segment.
    const QList<QStringView> segments = QStringView(name).split(u'.');
    return segments.size() >= 2 && std::all_of(segments.begin(), segments.end(), isEventNameSegment);
}

// Trimmed before it is cut, so surrounding whitespace uses up none of the limit. Blank text gives
// nothing, not an empty string.
std::optional<QString> boundedText(const QString &text, qsizetype limit)
{
    const std::optional<QString> trimmed = text::trimmedNonEmpty(text);
    if (!trimmed)
        return std::nullopt;
    return text::truncatedToScalars(*trimmed, limit);
}

std::optional<QString> boundedIdentifierText(const QJsonValue &value, qsizetype limit)
{
    const std::optional<QString> text = scalarText(value);
    return text ? boundedText(*text, limit) : std::nullopt;
}

std::optional<QJsonValue> finiteNumber(const QJsonValue &value)
{
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value;
    return std::nullopt;
}

// For example, input_tokens 10, output_tokens 5, total_tokens 15 and a nested cached_tokens 4 give
// prompt 10, completion 5, total 15, cache read 4, and 0 for cache write and reasoning.
std::optional<QJsonObject> normalizedHermesUsage(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject usage = value.toObject();
    const std::optional<OptionalCount> prompt =
        requiredCount(usage, QStringLiteral("prompt_tokens"), QStringLiteral("input_tokens"));
    const std::optional<OptionalCount> completion =
        requiredCount(usage, QStringLiteral("completion_tokens"), QStringLiteral("output_tokens"));
    // The total needs its own test for presence, because countOr would turn an absent one into a
    // valid 0.
    if (!prompt || !completion || !usage.contains(QStringLiteral("total_tokens")))
        return std::nullopt;
    const OptionalCount total = countOr(usage, QStringLiteral("total_tokens"), 0);
    const OptionalCount cacheRead = countWithDetail(usage, QStringLiteral("cache_read_tokens"),
        QStringLiteral("prompt_tokens_details"), QStringLiteral("cached_tokens"));
    const OptionalCount cacheWrite = countOr(usage, QStringLiteral("cache_write_tokens"), 0);
    const OptionalCount reasoning = countWithDetail(usage, QStringLiteral("reasoning_tokens"),
        QStringLiteral("completion_tokens_details"), QStringLiteral("reasoning_tokens"));
    // One malformed count discards the whole report, even an optional one such as the cache
    // counts.
    for (const OptionalCount &count : {*prompt, *completion, total, cacheRead, cacheWrite, reasoning}) {
        if (!count.valid)
            return std::nullopt;
    }
    qint64 sum = 0;
    // Cache and reasoning counts stay out of the sum. The checked addition turns an overflow into
    // a refusal; a plain signed one would be undefined behaviour.
    if (__builtin_add_overflow(prompt->count, completion->count, &sum) || sum != total.count)
        return std::nullopt;
    return QJsonObject{
        {QStringLiteral("prompt_tokens"), prompt->count},
        {QStringLiteral("completion_tokens"), completion->count},
        {QStringLiteral("total_tokens"), total.count},
        {QStringLiteral("cache_read_tokens"), cacheRead.count},
        {QStringLiteral("cache_write_tokens"), cacheWrite.count},
        {QStringLiteral("reasoning_tokens"), reasoning.count},
    };
}

} // namespace quorell::HermesEventNormalization
