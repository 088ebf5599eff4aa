#pragma once

#include "base/json/FastDocument.h"
#include "base/json/Reader.h"

#include <QtCore/QByteArray>

namespace quorell::json {

// Parses any JSON text, a bare string, number, boolean or null included.
// Text that is not JSON (an empty body, trailing garbage) is a Malformed error.
QJsonValue parse(const QByteArray &json);

// Compact UTF-8 JSON text of a value of any kind.
QByteArray encodeValue(const QJsonValue &value);

// The whole document as a T, parsed by the fast backend (simdjson): for the
// hot decoders, large replies read often. Same result and same errors as
// decode (the same kind, path and message), only sooner.
template <typename T>
T decodeFast(const QByteArray &json)
{
    const detail::FastDocument document(json);
    return read<T>(document.root(), Location::root());
}

// The whole document as a T: decode<Wyrle>(body), decode<QList<Wyrle>>(body).
template <typename T>
T decode(const QByteArray &json)
{
    if (detail::decodeUsesFastBackend())
        return decodeFast<T>(json);
    return read<T>(parse(json), Location::root());
}

// A top-level array of T that tolerates bad elements: when the whole array
// does not read, the elements that read are kept and the others dropped. Text
// that is not JSON, or not an array, fails with the whole-array error.
template <typename T>
QList<T> decodeLossyArray(const QByteArray &json)
{
    try {
        return decode<QList<T>>(json);
    } catch (...) {
        rethrowUnlessJSONError();
        const QJsonValue value = parse(json);
        if (!value.isArray())
            throw;
        return lossyElements<T>(value.toArray(), Location::root());
    }
}

// Compact JSON text of a record, list, map or any other type with a Codec.
template <typename T>
QByteArray encode(const T &value)
{
    return encodeValue(write(value));
}

} // namespace quorell::json
