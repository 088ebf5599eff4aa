/*
 * Keeps fields in one flat list scanned from the front, so repeated names survive add, and lookup
 * and removal share the same comparison.
 */
#include "platform/net/HTTPHeaders.h"

namespace quorell::net {

namespace {
bool sameName(const QByteArray &a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

HTTPHeaders::HTTPHeaders(std::initializer_list<Field> fields)
    : m_fields(fields)
{
}

void HTTPHeaders::set(const QByteArray &name, const QByteArray &value)
{
    // Every spelling of the name goes first, so the new field lands at the end, not in the old
    // one's place.
    remove(name);
    add(name, value);
}

void HTTPHeaders::add(const QByteArray &name, const QByteArray &value)
{
    m_fields.append({name, value});
}

void HTTPHeaders::remove(QByteArrayView name)
{
    m_fields.removeIf([name](const Field &field) { return sameName(field.first, name); });
}

std::optional<QByteArray> HTTPHeaders::value(QByteArrayView name) const
{
    for (const auto &[fieldName, value] : m_fields) {
        if (sameName(fieldName, name))
            return value;
    }
    return std::nullopt;
}

} // namespace quorell::net
