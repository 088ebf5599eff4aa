/*
 * Compares two parsed objects member by member and finds a string among indexed members. Both
 * entry points take a MemberIndex already filled by Value::indexMembers, so a caller indexes a
 * record once and uses that index for the id lookup and for the comparison. sameFastMembers pairs
 * the two lists by position and hands each pair of values to sameElement, which descends into
 * nested objects and arrays.
 */
#include "base/json/RepeatedRecords.h"

#include "base/json/FastElement.h"

#include <bit>
#include <cstdint>

namespace quorell::json::detail {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

bool sameElement(const element &a, const element &b)
{
    // Equal types here are what let value_unsafe() below read b as it reads a. 1 and 1.0 parse as
    // INT64 and DOUBLE, so they differ here although Value reads both as the integer 1.
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case element_type::OBJECT: {
        const simdjson::dom::object left = a.get_object().value_unsafe();
        const simdjson::dom::object right = b.get_object().value_unsafe();
        auto r = right.begin();
        for (auto l = left.begin(); l != left.end(); ++l, ++r) {
            if (r == right.end() || l.key() != r.key() || !sameElement(l.value(), r.value()))
                return false;
        }
        // A right side with more members leaves r before its end, so {"a":1} does not equal
        // {"a":1,"b":2}.
        return r == right.end();
    }
    case element_type::ARRAY: {
        const simdjson::dom::array left = a.get_array().value_unsafe();
        const simdjson::dom::array right = b.get_array().value_unsafe();
        auto r = right.begin();
        for (auto l = left.begin(); l != left.end(); ++l, ++r) {
            if (r == right.end() || !sameElement(*l, *r))
                return false;
        }
        return r == right.end();
    }
    case element_type::STRING:
        return a.get_string().value_unsafe() == b.get_string().value_unsafe();
    case element_type::INT64:
        return a.get_int64().value_unsafe() == b.get_int64().value_unsafe();
    case element_type::UINT64:
        return a.get_uint64().value_unsafe() == b.get_uint64().value_unsafe();
    case element_type::DOUBLE:
        // By the bits: 0.0 and -0.0 are equal numbers but not the same value.
        return std::bit_cast<std::uint64_t>(a.get_double().value_unsafe())
            == std::bit_cast<std::uint64_t>(b.get_double().value_unsafe());
    case element_type::BOOL:
        return a.get_bool().value_unsafe() == b.get_bool().value_unsafe();
    case element_type::NULL_VALUE:
        return true;
    }
    return false;
}

} // namespace

bool sameFastMembers(const Value::MemberIndex &members, const Value &other)
{
    // An array or a Qt value would index to no members and so pass as equal to an empty object.
    if (!other.isFastElement() || !other.isObject())
        return false;
    Value::MemberIndex others;
    other.indexMembers(others);
    if (members.size() != others.size())
        return false;
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (members[i].key != others[i].key
            || !sameElement(fast::unwrap(members[i].element), fast::unwrap(others[i].element)))
            return false;
    }
    return true;
}

std::optional<std::string_view> fastStringMember(const Value::MemberIndex &members, std::string_view key)
{
    for (auto it = members.crbegin(); it != members.crend(); ++it) {
        if (it->key != key)
            continue;
        const element value = fast::unwrap(it->element);
        // The search ends at the last duplicate whatever its type: {"id":"x","id":7} gives
        // nullopt, not "x".
        if (!value.is_string())
            return std::nullopt;
        return value.get_string().value_unsafe();
    }
    return std::nullopt;
}

} // namespace quorell::json::detail
