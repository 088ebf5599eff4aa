#pragma once

#include "base/json/Fields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

#include <QtCore/QJsonObject>

namespace quorell::json {

namespace detail {

template <typename T, typename F>
void readField(const Reader &r, T &value, const F &field)
{
    using M = typename F::Type;
    using C = typename F::CodecType;
    if constexpr (F::rule == Rule::required) {
        value.*field.member = r.required<M, C>(field.key);
    } else if constexpr (F::rule == Rule::optional) {
        value.*field.member = r.optional<M, C>(field.key);
    } else {
        std::optional<M> read = r.optional<M, C>(field.key);
        value.*field.member = read ? std::move(*read) : field.fallback;
    }
}

template <typename T, typename F>
void writeField(Writer &w, const T &value, const F &field)
{
    using C = typename F::CodecType;
    if constexpr (F::rule == Rule::optional) {
        if (const auto &member = value.*field.member)
            w.always(field.key, C::write(*member));
    } else {
        w.always(field.key, C::write(value.*field.member));
    }
}

// The description is made once for each record type, at its first read or
// write, and only read after that: making it again for every record of a
// large reply copied each key and fallback again.
template <DescribedRecord T>
const auto &describedFields()
{
    static const auto described = T::jsonFields();
    return described;
}

} // namespace detail

// The reader and the writer of a record that describes its fields
// (Fields.h): a record's fromJson and toJson are these, one line each.
template <DescribedRecord T>
T readFields(const Reader &r)
{
    T value{};
    std::apply([&](const auto &...field) { (detail::readField(r, value, field), ...); },
        detail::describedFields<T>().all);
    return value;
}

template <DescribedRecord T>
QJsonObject writeFields(const T &value)
{
    Writer w;
    std::apply([&](const auto &...field) { (detail::writeField(w, value, field), ...); },
        detail::describedFields<T>().all);
    return w.object();
}

} // namespace quorell::json
