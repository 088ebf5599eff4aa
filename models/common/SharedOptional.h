#pragma once

#include "models/common/SharedNode.h"

#include <QtCore/QSharedData>

#include <optional>
#include <utility>

namespace quorell {

// An optional value kept apart from the record that holds it and shared by
// the record's copies until one of them changes it. For a large field most
// records leave empty or never change: the record stays small to copy and to
// keep in lists of thousands. Reads as std::optional<T> does; equality is
// the values', never the sharing's. One pointer wide: records hold many and
// leave most empty.
template <typename T>
class SharedOptional
{
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}
    SharedOptional(T value)
        : m_value(new Node(std::move(value)))
    {
    }
    SharedOptional(std::optional<T> value)
    {
        if (value)
            m_value = new Node(std::move(*value));
    }

    bool has_value() const { return bool(m_value); }
    explicit operator bool() const { return has_value(); }

    const T &operator*() const { return m_value->value; }
    const T *operator->() const { return &m_value->value; }
    // A change is made to a copy of this holder's own.
    T &operator*() { return *detached(); }
    T *operator->() { return detached(); }

    const T &value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return m_value->value;
    }
    template <typename U>
    T value_or(U &&fallback) const
    {
        return m_value ? m_value->value : T(std::forward<U>(fallback));
    }
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(m_value->value) : std::nullopt; }

    void reset() { m_value.reset(); }

    friend bool operator==(const SharedOptional &a, const SharedOptional &b)
    {
        return a.m_value == b.m_value || (a.m_value && b.m_value && a.m_value->value == b.m_value->value);
    }
    friend bool operator==(const SharedOptional &a, std::nullopt_t) { return !a.m_value; }
    // Else std::optional's own, which takes this for a value, would find it
    // unequal to an empty optional even when it is empty too.
    friend bool operator==(const SharedOptional &a, const std::optional<T> &b)
    {
        return a.m_value ? b && a.m_value->value == *b : !b;
    }

private:
    using Node = SharedNode<T>;

    T *detached() { return &ownValue(m_value); }

    QExplicitlySharedDataPointer<Node> m_value;
};

} // namespace quorell
