/*
 * Reads a JSON value, held either as Qt's own or as a simdjson element, so that both give the same
 * answers. Accessors branch on isFastElement(): Qt's values go through readQt, while elements are
 * unwrapped and read by the helpers at the top, which follow Qt's conversion rules. toQt copies a
 * whole tree into Qt's types, whereas elements(), fastMembers() and indexMembers() go one level
 * down and wrap the children as elements again. Wrapped elements and string views own nothing, so
 * the parsed document must stay alive while they are used.
 */
#include "base/json/Value.h"

#include "base/json/FastElement.h"
#include "base/json/Keys.h"

#include <QtCore/QByteArray>

#include <array>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace quorell::json {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Qt's parser keeps a double that is a whole number within the 64-bit range
// as an integer (-0.0 included, which becomes 0).
bool wholeInt64(double number, qint64 *integer)
{
    // The upper bound is exclusive because 2^63 is a double but no qint64, while -2^63 is both.
    // The negated form also turns away NaN, which fails every comparison. The range must be
    // settled before the cast, which is undefined for a number outside it. 1e3 passes as 1000; 1.5
    // is stopped by trunc.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0) || std::trunc(number) != number)
        return false;
    *integer = static_cast<qint64>(number);
    return true;
}

// Keys are compared as the UTF-8 bytes the document holds.
template <typename Fn>
auto withUtf8Key(QAnyStringView key, Fn &&fn)
{
    // The key may come as UTF-8, Latin-1 or UTF-16. Only UTF-8 is passed on in place; the others
    // are converted first.
    return key.visit([&](auto view) {
        using View = std::decay_t<decltype(view)>;
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            return fn(std::string_view(view.data(), std::size_t(view.size())));
        } else {
            // These bytes live only until fn returns, so fn must neither keep nor return the view
            // it is given.
            const QByteArray utf8 = view.toString().toUtf8();
            return fn(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        }
    });
}

// Keys are a few bytes: compared in place, not by a call for each member.
bool sameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// By value: the result the accessors return is a temporary that a range-for
// would leave dangling.
simdjson::dom::object objectOf(const element &e)
{
    // value_unsafe() does not check the type, so the caller must have made sure that e is an
    // object; arrayOf and fastString expect the same of theirs.
    return e.get_object().value_unsafe();
}

simdjson::dom::array arrayOf(const element &e)
{
    return e.get_array().value_unsafe();
}

QString fastString(const element &e)
{
    const std::string_view text = e.get_string().value_unsafe();
    // The text is copied out, so the string may outlive the document.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Call only for a number: the default branch reads a double without checking.
QJsonValue fastNumber(const element &e)
{
    switch (e.type()) {
    case element_type::INT64:
        return QJsonValue(qint64(e.get_int64().value_unsafe()));
    case element_type::UINT64:
        // Only above the signed range, where Qt takes it as a double.
        return QJsonValue(double(e.get_uint64().value_unsafe()));
    default: {
        const double number = e.get_double().value_unsafe();
        qint64 integer = 0;
        // 5.0 becomes the integer 5, while 2.5 and 1e300 stay doubles.
        return wholeInt64(number, &integer) ? QJsonValue(integer) : QJsonValue(number);
    }
    }
}

// Recurses once per level of nesting and copies keys and text, so the result no longer depends on
// the document.
QJsonValue toQt(const element &e)
{
    switch (e.type()) {
    case element_type::OBJECT: {
        QJsonObject object;
        // insert() replaces: a duplicate key keeps its last value, as in Qt.
        for (const auto &member : objectOf(e))
            object.insert(QString::fromUtf8(member.key.data(), qsizetype(member.key.size())), toQt(member.value));
        return object;
    }
    case element_type::ARRAY: {
        QJsonArray array;
        for (const element child : arrayOf(e))
            array.append(toQt(child));
        return array;
    }
    case element_type::STRING:
        return fastString(e);
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return fastNumber(e);
    case element_type::BOOL:
        return e.get_bool().value_unsafe();
    case element_type::NULL_VALUE:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

} // namespace

// The reference points into this value, or at the static when no QJsonValue is held, so returning
// it is valid even for an empty value.
const QJsonValue &Value::qtValue() const
{
    if (const QJsonValue *qt = std::get_if<QJsonValue>(&m_value))
        return *qt;
    static const QJsonValue undefined(QJsonValue::Undefined);
    return undefined;
}

QJsonValue::Type Value::fastType() const
{
    // An element's type is its tape character: a table reads it without the
    // jumps of a switch, on a path a reader takes for every key.
    static constexpr auto types = [] {
        std::array<QJsonValue::Type, 128> table{};
        // Null's own character is not set below; it takes its type from this fill.
        table.fill(QJsonValue::Null);
        table[std::size_t(element_type::OBJECT)] = QJsonValue::Object;
        table[std::size_t(element_type::ARRAY)] = QJsonValue::Array;
        table[std::size_t(element_type::STRING)] = QJsonValue::String;
        table[std::size_t(element_type::INT64)] = QJsonValue::Double;
        table[std::size_t(element_type::UINT64)] = QJsonValue::Double;
        table[std::size_t(element_type::DOUBLE)] = QJsonValue::Double;
        table[std::size_t(element_type::BOOL)] = QJsonValue::Bool;
        return table;
    }();
    // The mask keeps the index below 128, within the table.
    return types[std::size_t(fast::unwrap(fastElement()).type()) & 0x7F];
}

bool Value::toBool() const
{
    if (!isFastElement())
        return readQt([](const auto &qt) { return qt.toBool(); });
    const element e = fast::unwrap(fastElement());
    // The type test must come first, as value_unsafe() is only meaningful for a bool.
    return e.is_bool() && e.get_bool().value_unsafe();
}

double Value::toDouble() const
{
    if (!isFastElement())
        return readQt([](const auto &qt) { return qt.toDouble(); });
    const element e = fast::unwrap(fastElement());
    // Going through fastNumber keeps Qt's rounding to integers: -0.0 comes back as 0.0.
    return e.is_number() ? fastNumber(e).toDouble() : 0.0;
}

qint64 Value::toInteger(qint64 fallback) const
{
    if (!isFastElement())
        return readQt([fallback](const auto &qt) { return qt.toInteger(fallback); });
    const element e = fast::unwrap(fastElement());
    // 3.0 gives 3. A number with a fraction, such as 2.5, or one above the signed range gives the
    // fallback, as in Qt.
    return e.is_number() ? fastNumber(e).toInteger(fallback) : fallback;
}

QString Value::toString() const
{
    if (!isFastElement())
        return readQt([](const auto &qt) { return qt.toString(); });
    const element e = fast::unwrap(fastElement());
    return e.is_string() ? fastString(e) : QString();
}

std::optional<std::string_view> Value::fastUtf8() const
{
    if (!isFastElement())
        return std::nullopt;
    const element e = fast::unwrap(fastElement());
    return e.is_string() ? std::optional(e.get_string().value_unsafe()) : std::nullopt;
}

QJsonValue Value::toQJsonValue() const
{
    if (!isFastElement())
        return readQt([](const auto &qt) { return QJsonValue(qt); });
    return toQt(fast::unwrap(fastElement()));
}

QJsonObject Value::toObject() const
{
    if (!isFastElement())
        return readQt([](const auto &qt) { return qt.toObject(); });
    // A value that is not an object is converted as well, and Qt's toObject() then makes an empty
    // object of it; toArray() works alike.
    return toQt(fast::unwrap(fastElement())).toObject();
}

QJsonArray Value::toArray() const
{
    if (!isFastElement())
        return readQt([](const auto &qt) { return qt.toArray(); });
    return toQt(fast::unwrap(fastElement())).toArray();
}

Value Value::member(QAnyStringView key) const
{
    if (!isFastElement())
        return isObject() ? Value(lookupKey(toObject(), key)) : Value();
    MemberIndex index;
    // Something other than an object indexes to nothing, so the lookup below ends in an undefined
    // value without a type test here.
    indexMembers(index);
    return member(index, key);
}

void Value::indexMembers(MemberIndex &index) const
{
    // Cleared before any early return, so that an index reused across values never shows the
    // members of the one before.
    index.clear();
    if (!isFastElement())
        return;
    const element e = fast::unwrap(fastElement());
    if (!e.is_object())
        return;
    // Duplicates stay in, in document order: lookups scan from the back and rely on the last one
    // lying nearest the end. Keys are views into the document, not copies.
    for (const auto &entry : objectOf(e))
        index.append({entry.key, fast::wrap(entry.value)});
}

Value Value::member(const MemberIndex &index, QAnyStringView key)
{
    // With {"a":1,"a":2} the backward scan meets 2 first and stops. The returned Value holds the
    // element itself, not the key's bytes, so it may leave this function.
    return withUtf8Key(key, [&](std::string_view name) {
        // The last of duplicate keys counts, as in Qt.
        for (auto it = index.crbegin(); it != index.crend(); ++it) {
            if (sameKey(it->key, name))
                return Value(it->element);
        }
        return Value();
    });
}

qsizetype Value::arraySize() const
{
    // Qt's toArray() is empty for anything but an array, which gives 0 as the fast branch does.
    if (!isFastElement())
        return toArray().size();
    const element e = fast::unwrap(fastElement());
    return e.is_array() ? qsizetype(arrayOf(e).size()) : 0;
}

QList<Value> Value::elements() const
{
    if (isFastElement())
        return fastElements();
    QList<Value> elements;
    elements.reserve(arraySize());
    // Reached only for Qt's values, whose children are held as Qt values of their own.
    forEachElement([&elements](const Value &element, qsizetype) { elements.append(element); });
    return elements;
}

QList<Value> Value::fastElements() const
{
    // Callers must have checked isFastElement(), since fastElement() throws for any other kind of
    // value.
    const element e = fast::unwrap(fastElement());
    QList<Value> elements;
    if (!e.is_array())
        return elements;
    const simdjson::dom::array array = arrayOf(e);
    // The size only sets the room; the loop decides what the list holds.
    elements.reserve(qsizetype(array.size()));
    for (const element child : array)
        elements.append(Value(fast::wrap(child)));
    return elements;
}

QMap<QString, Value> Value::fastMembers() const
{
    const element e = fast::unwrap(fastElement());
    // QMap orders keys as QJsonObject does (by UTF-16 units) and insert()
    // keeps the last of duplicates.
    QMap<QString, Value> members;
    if (!e.is_object())
        return members;
    // {"b":1,"a":2,"b":3} gives a = 2, then b = 3. Nested values stay wrapped and are not
    // converted until someone reads them.
    for (const auto &entry : objectOf(e))
        members.insert(QString::fromUtf8(entry.key.data(), qsizetype(entry.key.size())),
            Value(fast::wrap(entry.value)));
    return members;
}

} // namespace quorell::json
