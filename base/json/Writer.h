#pragma once

#include "base/json/Codec.h"

#include <optional>

namespace quorell::iso8601 {
enum class Precision;
}

namespace quorell::json {

// Builds one JSON object, field by field, in the style every record uses:
//
//     QJsonObject Wyrle::toJson() const
//     {
//         json::Writer w;
//         w.always("id", id);
//         w.whenPresent("icon_symbol", iconSymbol);
//         w.always("member_ids", memberIds);
//         w.whenPresent("settings", settings);
//         w.always("created_at", createdAt);
//         return w.object();
//     }
//
// An absent optional is left out, never written as null. Dates are written in
// UTC with whole seconds unless a field asks for milliseconds.
class Writer
{
public:
    template <typename T>
    void always(QAnyStringView key, const T &value)
    {
        insert(key, write(value));
    }

    template <typename T>
    void whenPresent(QAnyStringView key, const std::optional<T> &value)
    {
        if (value)
            always(key, *value);
    }

    void always(QAnyStringView key, const QDateTime &value, iso8601::Precision precision);
    void whenPresent(QAnyStringView key, const std::optional<QDateTime> &value, iso8601::Precision precision);

    const QJsonObject &object() const { return m_object; }

private:
    void insert(QAnyStringView key, const QJsonValue &value);

    QJsonObject m_object;
};

} // namespace quorell::json
