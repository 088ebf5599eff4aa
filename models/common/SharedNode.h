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

} // namespace quorell
