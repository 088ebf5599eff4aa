#include "base/json/Reader.h"

#include "base/json/Document.h"
#include "base/json/Keys.h"

namespace quorell::json {

Reader::Reader(QJsonObject object, const Location &where)
    : m_object(std::move(object))
    , m_where(&where)
{
}

QString Reader::pathOf(QAnyStringView key) const
{
    return Location(*m_where, key).toString();
}

void Reader::fail(const QString &description) const
{
    throw JSONError::invalidValue(path(), description);
}

QJsonValue Reader::lookup(QAnyStringView key) const
{
    return lookupKey(m_object, key);
}

std::optional<QJsonValue> Reader::objectOrParsedText(QAnyStringView key) const
{
    const QJsonValue value = lookup(key);
    if (value.isObject())
        return value;
    if (!value.isString())
        return std::nullopt;
    try {
        return parse(value.toString().toUtf8());
    } catch (const JSONError &) {
        return std::nullopt;
    }
}

} // namespace quorell::json
