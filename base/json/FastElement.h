#pragma once

// The fast backend's side of json::Value; only the backend's sources include
// it, since the parser's header is heavy.
#include "base/json/Value.h"

#include <simdjson.h>

#include <cstring>
#include <type_traits>

namespace quorell::json::fast {

static_assert(sizeof(simdjson::dom::element) == sizeof(Value::Element::bytes)
        && std::is_trivially_copyable_v<simdjson::dom::element>,
    "Value::Element holds a simdjson element by its bytes");

inline Value::Element wrap(const simdjson::dom::element &element)
{
    Value::Element wrapped;
    std::memcpy(wrapped.bytes, &element, sizeof element);
    return wrapped;
}

inline simdjson::dom::element unwrap(const Value::Element &wrapped)
{
    simdjson::dom::element element;
    std::memcpy(&element, wrapped.bytes, sizeof element);
    return element;
}

} // namespace quorell::json::fast
