#pragma once

#include <QtCore/QSharedData>

#include <utility>

namespace quorell {

// The block that SharedValue and SharedOptional keep their value in: the
// value and the count of its holders, one allocation.
template <typename T>
struct SharedNode : QSharedData
{
    explicit SharedNode(T v)
        : value(std::move(v))
    {
    }
    T value;
};

// The value for node's holder alone to change: a copy of its own when other
// holders share it.
template <typename T>
T &ownValue(QExplicitlySharedDataPointer<SharedNode<T>> &node)
{
    if (node->ref.loadRelaxed() > 1)
        node = new SharedNode<T>(std::as_const(node->value));
    return node->value;
}

} // namespace quorell
