/*
 * Reads, locates and inserts members of a QJsonObject by a key in any encoding. All three
 * functions go through withKey, which picks a string type the object's own overloads accept and
 * passes it to the callback.
 */
#include "base/json/Keys.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <algorithm>
#include <type_traits>

namespace quorell::json {

namespace {

template <typename Fn>
auto withKey(QAnyStringView key, Fn &&fn)
{
    return key.visit([&](auto view) {
        using View = std::decay_t<decltype(view)>;
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            const bool ascii =
                std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            // ASCII bytes mean the same in UTF-8 and Latin-1, so they pass without a copy; "é" is
            // two bytes in UTF-8 and would be misread, so it becomes a QString.
            return ascii ? fn(QLatin1String(view.data(), view.size())) : fn(view.toString());
        } else {
            return fn(view);
        }
    });
}

} // namespace

QJsonValue lookupKey(const QJsonObject &object, QAnyStringView key)
{
    return withKey(key, [&](const auto &k) { return object.value(k); });
}

qsizetype indexOfKey(const QJsonObject &object, QAnyStringView key)
{
    const QJsonObject::const_iterator found = withKey(key, [&](const auto &k) { return object.constFind(k); });
    return found == object.constEnd() ? -1 : found - object.constBegin();
}

void insertKey(QJsonObject &object, QAnyStringView key, const QJsonValue &value)
{
    withKey(key, [&](const auto &k) { object.insert(k, value); });
}

} // namespace quorell::json
