#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <initializer_list>
#include <optional>
#include <utility>

namespace quorell::net {

// HTTP header fields in order, names compared without case. Values may hold
// secrets (Authorization, the account key): never log them.
class HTTPHeaders
{
public:
    using Field = std::pair<QByteArray, QByteArray>;

    HTTPHeaders() = default;
    HTTPHeaders(std::initializer_list<Field> fields);

    // Replaces every field of that name.
    void set(const QByteArray &name, const QByteArray &value);
    void add(const QByteArray &name, const QByteArray &value);
    void remove(QByteArrayView name);

    // The first field of that name.
    std::optional<QByteArray> value(QByteArrayView name) const;
    bool contains(QByteArrayView name) const { return value(name).has_value(); }

    const QList<Field> &fields() const { return m_fields; }

private:
    QList<Field> m_fields;
};

} // namespace quorell::net
