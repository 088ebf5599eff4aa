#include "base/json/Value.h"

#include "base/json/FastElement.h"
#include "base/json/Keys.h"

#include <QtCore/QByteArray>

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
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0) || std::trunc(number) != number)
        return false;
    *integer = static_cast<qint64>(number);
    return true;
}

// Keys are compared as the UTF-8 bytes the document holds.
template<typename Fn>
auto withUtf8Key(QAnyStringView key, Fn &&fn)
{
    return key.visit([&](auto view) {
        using View = std::decay_t<decltype(view)>;
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            return fn(std::string_view(view.data(), std::size_t(view.size())));
        } else {
            const QByteArray utf8 = view.toString().toUtf8();
            return fn(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        }
    });
}

QString fastString(const element &e)
{
    const std::string_view text = e.get_string().value_unsafe();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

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
        return wholeInt64(number, &integer) ? QJsonValue(integer) : QJsonValue(number);
    }
    }
}

QJsonValue toQt(const element &e)
{
    switch (e.type()) {
    case element_type::OBJECT: {
        QJsonObject object;
        // insert() replaces: a duplicate key keeps its last value, as in Qt.
        for (const auto &member : e.get_object().value_unsafe())
            object.insert(QString::fromUtf8(member.key.data(), qsizetype(member.key.size())), toQt(member.value));
        return object;
    }
    case element_type::ARRAY: {
        QJsonArray array;
        for (const element child : e.get_array().value_unsafe())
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

QJsonValue::Type Value::fastType() const
{
    switch (fast::unwrap(m_element).type()) {
    case element_type::OBJECT:
        return QJsonValue::Object;
    case element_type::ARRAY:
        return QJsonValue::Array;
    case element_type::STRING:
        return QJsonValue::String;
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return QJsonValue::Double;
    case element_type::BOOL:
        return QJsonValue::Bool;
    case element_type::NULL_VALUE:
        break;
    }
    return QJsonValue::Null;
}

bool Value::toBool() const
{
    if (!m_fast)
        return m_qt.toBool();
    const element e = fast::unwrap(m_element);
    return e.is_bool() && e.get_bool().value_unsafe();
}

double Value::toDouble() const
{
    if (!m_fast)
        return m_qt.toDouble();
    const element e = fast::unwrap(m_element);
    return e.is_number() ? fastNumber(e).toDouble() : 0.0;
}

qint64 Value::toInteger(qint64 fallback) const
{
    if (!m_fast)
        return m_qt.toInteger(fallback);
    const element e = fast::unwrap(m_element);
    return e.is_number() ? fastNumber(e).toInteger(fallback) : fallback;
}

QString Value::toString() const
{
    if (!m_fast)
        return m_qt.toString();
    const element e = fast::unwrap(m_element);
    return e.is_string() ? fastString(e) : QString();
}

QJsonValue Value::toQJsonValue() const
{
    return m_fast ? toQt(fast::unwrap(m_element)) : m_qt;
}

QJsonObject Value::toObject() const
{
    return toQJsonValue().toObject();
}

QJsonArray Value::toArray() const
{
    return toQJsonValue().toArray();
}

Value Value::member(QAnyStringView key) const
{
    if (!m_fast)
        return m_qt.isObject() ? Value(lookupKey(m_qt.toObject(), key)) : Value();
    const element e = fast::unwrap(m_element);
    if (!e.is_object())
        return {};
    return withUtf8Key(key, [&](std::string_view name) {
        Value found;
        // The last of duplicate keys counts, as in Qt: look at every key.
        for (const auto &entry : e.get_object().value_unsafe()) {
            if (entry.key == name)
                found = Value(fast::wrap(entry.value));
        }
        return found;
    });
}

qsizetype Value::arraySize() const
{
    if (!m_fast)
        return m_qt.toArray().size();
    const element e = fast::unwrap(m_element);
    return e.is_array() ? qsizetype(e.get_array().value_unsafe().size()) : 0;
}

QList<Value> Value::fastElements() const
{
    const element e = fast::unwrap(m_element);
    QList<Value> elements;
    if (!e.is_array())
        return elements;
    const simdjson::dom::array array = e.get_array().value_unsafe();
    elements.reserve(qsizetype(array.size()));
    for (const element child : array)
        elements.append(Value(fast::wrap(child)));
    return elements;
}

QMap<QString, Value> Value::fastMembers() const
{
    const element e = fast::unwrap(m_element);
    // QMap orders keys as QJsonObject does (by UTF-16 units) and insert()
    // keeps the last of duplicates.
    QMap<QString, Value> members;
    if (!e.is_object())
        return members;
    for (const auto &entry : e.get_object().value_unsafe())
        members.insert(QString::fromUtf8(entry.key.data(), qsizetype(entry.key.size())), Value(fast::wrap(entry.value)));
    return members;
}

} // namespace quorell::json
