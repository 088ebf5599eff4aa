#pragma once

#include "models/common/SharedNode.h"

#include <QtCore/QSharedData>

#include <cstddef>
#include <utility>

namespace quorell {

// A value its copies share: a copy costs a count, and a change (edit) gives
// the copy that makes it a value of its own. For a record that two others
// hold alike, by the thousand. Reads as the value; equality and hashing are
// the value's, never the sharing's.
template <typename T>
class SharedValue
{
public:
    SharedValue() = default;
    SharedValue(T value)
        : m_node(new SharedNode<T>(std::move(value)))
    {
    }

    const T &get() const { return m_node ? m_node->value : empty(); }
    const T &operator*() const { return get(); }
    const T *operator->() const { return &get(); }
    // This copy's own value, to change.
    T &edit()
    {
        if (!m_node)
            m_node = new SharedNode<T>(T{});
        return ownValue(m_node);
    }

    friend bool operator==(const SharedValue &a, const SharedValue &b)
    {
        return a.m_node == b.m_node || a.get() == b.get();
    }

private:
    static const T &empty()
    {
        static const T none{};
        return none;
    }

    QExplicitlySharedDataPointer<SharedNode<T>> m_node;
};

template <typename T>
size_t qHash(const SharedValue<T> &value, size_t seed = 0)
{
    return qHash(value.get(), seed);
}

} // namespace quorell
