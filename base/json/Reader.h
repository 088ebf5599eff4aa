#pragma once

#include "base/json/Codec.h"
#include "base/json/QtMemberSearch.h"

#include <optional>
#include <type_traits>

namespace quorell::json {

// Reads the fields of one JSON object, knowing its path for error messages.
// Absent and null are alike; a present value of the wrong type is always an
// error, optional keys included. A record reads like its table:
//
//     Wyrle Wyrle::fromJson(const json::Reader &r)
//     {
//         return Wyrle{
//             .id = r.required<QString>("id"),
//             .iconSymbol = r.optional<QString>("icon_symbol"),
//             .memberIds = r.valueOr<QStringList>("member_ids", {}),
//             .threadCount = r.valueOr<qint64>("thread_count", 0),
//             .settings = r.objectOrJsonText<WyrleSettings>("settings"),
//             .createdAt = r.required<QDateTime>("created_at"),
//         };
//     }
class Reader
{
public:
    // where must outlive the reader: a reader lives for one fromJson call.
    explicit Reader(QJsonObject object, const Location &where = Location::root());
    // An object of either backend.
    explicit Reader(const Value &object, const Location &where = Location::root());

    // The whole object as Qt's; made on first use over the fast backend.
    const QJsonObject &object() const;
    // Whether the key is there, null included; object().contains(key)
    // without making the object.
    bool contains(QAnyStringView key) const { return !lookup(key).isUndefined(); }
    // "" for the top level.
    QString path() const { return m_where->toString(); }
    QString pathOf(QAnyStringView key) const;
    // The value at key as it is, undefined when absent; valid while the
    // reader lives. For a rule of the record's own that reads a member
    // without making Qt's object of the whole.
    Value member(QAnyStringView key) const { return lookup(key); }

    // Absent or null fails. C, here and below, is the codec a field names
    // (MillisecondDate) in place of the type's own.
    template <typename T, typename C = Codec<T>>
    T required(QAnyStringView key) const
    {
        return json::read<T, C>(lookup(key), Location(*m_where, key));
    }

    // Absent or null gives nullopt.
    template <typename T, typename C = Codec<T>>
    std::optional<T> optional(QAnyStringView key) const
    {
        const Value value = lookup(key);
        // Asked once: the type is the first thing every codec reads again.
        if (const QJsonValue::Type type = value.type(); type == QJsonValue::Undefined || type == QJsonValue::Null)
            return std::nullopt;
        return C::read(value, Location(*m_where, key));
    }

    // Absent or null gives fallback. The type is always spelled out:
    // valueOr<qint64>("count", 0), never a deduced int.
    template <typename T, typename C = Codec<T>>
    T valueOr(QAnyStringView key, std::type_identity_t<T> fallback) const
    {
        auto value = optional<T, C>(key);
        return value ? std::move(*value) : std::move(fallback);
    }

    // The elements that read as T; absent, null or not an array gives an empty
    // list. Never fails.
    template <typename T>
    QList<T> lossyList(QAnyStringView key) const
    {
        const Value value = lookup(key);
        if (!value.isArray())
            return {};
        return lossyElements<T>(value, Location(*m_where, key));
    }

    // optional<T>, with any failure taken as absent. Never fails.
    template <typename T>
    std::optional<T> tolerant(QAnyStringView key) const
    {
        try {
            return optional<T>(key);
        } catch (...) {
            rethrowUnlessJSONError();
            return std::nullopt;
        }
    }

    // A value that may arrive as an object or as a string holding its JSON
    // text, in three tries: the object; else the string parsed as JSON; else
    // absent. An object that does not read is absent too. Never fails.
    template <typename T>
    std::optional<T> objectOrJsonText(QAnyStringView key) const
    {
        const std::optional<Value> candidate = objectOrParsedText(key);
        if (!candidate)
            return std::nullopt;
        try {
            return json::read<T>(*candidate, Location(*m_where, key));
        } catch (...) {
            rethrowUnlessJSONError();
            return std::nullopt;
        }
    }

    // A rule of the record's own failed: an invalid value at this object.
    [[noreturn]] void fail(const QString &description) const;

private:
    Value lookup(QAnyStringView key) const;
    std::optional<Value> objectOrParsedText(QAnyStringView key) const;

    // Qt's object (with its search), or the fast backend's in m_fast (its
    // members indexed once for the lookups) with m_object made from it only
    // when asked for.
    mutable QJsonObject m_object;
    mutable detail::QtMemberSearch m_search;
    Value m_fast;
    Value::MemberIndex m_members;
    mutable bool m_objectMade = true;
    const Location *m_where;
};

template <typename T>
T detail::readRecord(const Value &value, const Location &where)
{
    if (!value.isObject())
        throwWrongType(where, QStringLiteral("an object"), value);
    return T::fromJson(Reader(value, where));
}

} // namespace quorell::json
