#pragma once

#include <functional>

namespace quorell {

// A value owned elsewhere that a control reads and writes: the owner hands
// out its getter and setter, the control keeps no copy.
template <typename T>
struct Binding
{
    std::function<T()> get;
    std::function<void(const T &)> set;
};

} // namespace quorell
