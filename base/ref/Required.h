#pragma once

#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace quorell {

template <typename Signature>
class Required;

// An operation a record must be given, saying so in its type: a callable with
// no empty state. A record built with designated initialisers that leaves one
// out does not compile (the compiler names the field), and an empty callable
// handed in fails at once rather than where it is first called.
template <typename R, typename... Args>
class Required<R(Args...)> final
{
public:
    using Function = std::function<R(Args...)>;

    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Required> && std::is_constructible_v<Function, F>)
    Required(F &&callable)
        : m_function(std::forward<F>(callable))
    {
        if (!m_function)
            throw std::invalid_argument("an operation a record requires was given empty");
    }

    R operator()(Args... args) const { return m_function(std::forward<Args>(args)...); }
    // For the interfaces that take the plain callable.
    const Function &function() const { return m_function; }
    operator const Function &() const { return m_function; }

private:
    Function m_function;
};

} // namespace quorell
