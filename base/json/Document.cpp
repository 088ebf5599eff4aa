#include "base/json/Document.h"

#include "base/json/JSONError.h"

#include <QtCore/QJsonDocument>

#include <cstddef>
#include <cstring>
#include <string.h>
#include <string_view>

namespace quorell::json {

namespace {

// Where the string whose opening quote is at open ends: its closing quote,
// or end when it has none. memchr leaps over the text between quotes; a
// quote after an odd run of backslashes is escaped.
const char *closingQuoteAt(const char *open, const char *end)
{
    for (const char *from = open + 1;;) {
        const auto *quote = static_cast<const char *>(std::memchr(from, '"', std::size_t(end - from)));
        if (!quote)
            return end;
        const char *escapes = quote;
        while (escapes > open + 1 && escapes[-1] == '\\')
            --escapes;
        if ((quote - escapes) % 2 == 0)
            return quote;
        from = quote + 1;
    }
}

// The index of the closing quote of the string opening at json[open], or the
// text's size when it has none.
qsizetype closingQuoteOf(const QByteArray &json, qsizetype open)
{
    return closingQuoteAt(json.constData() + open, json.constData() + json.size()) - json.constData();
}

// Whether the text holds "-922337203685477", which every such number starts
// with; most documents hold none. memmem skips ahead by the length of the
// text sought, where a search for each '-' stops at every date and
// identifier.
bool holdsNegativeOverflowStart(const QByteArray &json)
{
    static constexpr std::string_view start = "-922337203685477";
    return memmem(json.constData(), std::size_t(json.size()), start.data(), start.size()) != nullptr;
}

// Qt keeps a whole number that fits in 64 bits as an exact integer, even one
// it read as a double, and integer text just below -2^63 (up to -2^63 - 1024)
// rounds to exactly -2^63 as a double: it would read as the minimum. Such text
// is moved to the next double below, which stays out of the 64-bit range.
QByteArray withNegativeOverflowKeptApart(const QByteArray &json)
{
    if (!holdsNegativeOverflowStart(json))
        return json;
    const QByteArrayView lowest("9223372036854775808");
    const QByteArrayView roundsToLowest("9223372036854776832");
    QByteArray result;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            i = closingQuoteOf(json, i);
            continue;
        }
        if (c != '-')
            continue;
        qsizetype end = i + 1;
        while (end < json.size() && json[end] >= '0' && json[end] <= '9')
            ++end;
        const QByteArrayView digits(json.constData() + i + 1, end - i - 1);
        const bool integerText = end == json.size() || (json[end] != '.' && json[end] != 'e' && json[end] != 'E');
        if (integerText && digits.size() == lowest.size() && digits.compare(lowest) > 0
            && digits.compare(roundsToLowest) <= 0) {
            result += QByteArrayView(json).sliced(copied, i - copied);
            result += "-9223372036854777856";
            copied = end;
        }
        i = end - 1;
    }
    if (copied == 0)
        return json;
    result += QByteArrayView(json).sliced(copied);
    return result;
}

} // namespace

// QJsonDocument holds only an object or an array, so any other value travels
// inside a one-element array both ways.

QJsonValue parse(const QByteArray &json)
{
    const QByteArray text = withNegativeOverflowKeptApart(json);
    // An object or an array is wrapped too, so that every error and limit
    // (the wrapper takes one level of Qt's nesting limit) reads alike: the
    // copy costs less than scanning a text parsed as it stands for how deep
    // it nests. Built in one allocation: '[' + text + ']' copies a large text
    // twice.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text).append(']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError) {
        const qsizetype offset = qBound(qsizetype(0), qsizetype(error.offset) - 1, json.size());
        throw JSONError::malformed(QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(offset));
    }
    const QJsonArray wrapper = document.array();
    // "" gives [] and "1,2" gives two elements: neither is one JSON text.
    if (wrapper.size() != 1)
        throw JSONError::malformed(wrapper.isEmpty() ? QStringLiteral("no value")
                                                     : QStringLiteral("more than one value"));
    return wrapper.first();
}

QByteArray encodeValue(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace quorell::json
