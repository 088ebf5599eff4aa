/*
 * Gives a record access to the members of one object held by either of two backends. Lookups go
 * through m_members when m_fast is set and through m_search otherwise, while object() converts
 * fast data on demand and keeps the result.
 */
#include "base/json/Reader.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"

namespace quorell::json {

Reader::Reader(QJsonObject object, const Location &where)
    : m_object(std::move(object))
    , m_search(m_object)
    , m_where(&where)
{
}

Reader::Reader(const Value &object, const Location &where)
    : m_object(object.isFastElement() ? QJsonObject() : object.toObject())
    , m_search(m_object)
    , m_where(&where)
{
    if (object.isFastElement()) {
        m_fast = object;
        m_fast.indexMembers(m_members);
        m_objectMade = false;
    }
}

const QJsonObject &Reader::object() const
{
    if (!m_objectMade) {
        m_object = m_fast.toObject();
        m_objectMade = true;
    }
    return m_object;
}

QString Reader::pathOf(QAnyStringView key) const
{
    return Location(*m_where, key).toString();
}

void Reader::fail(const QString &description) const
{
    throw JSONError::invalidValue(path(), description);
}

Value Reader::lookup(QAnyStringView key) const
{
    if (m_fast.isFastElement())
        return Value::member(m_members, key);
    // Read in place: the reader's object outlives every value it hands out.
    const qsizetype index = m_search.indexOf(m_object, key);
    return index < 0 ? Value() : Value::qtMember(m_object, index);
}

std::optional<Value> Reader::objectOrParsedText(QAnyStringView key) const
{
    const Value value = lookup(key);
    if (value.isObject())
        return value;
    if (!value.isString())
        return std::nullopt;
    // Text that does not parse counts as absent, while other exceptions pass through. The type of
    // the parsed value is not checked here.
    try {
        return parse(value.toString().toUtf8());
    } catch (const JSONError &) {
        return std::nullopt;
    }
}

} // namespace quorell::json
