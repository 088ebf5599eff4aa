#pragma once

#include <QtCore/QtGlobal>

#include <memory>
#include <optional>
#include <type_traits>

namespace quorell {

// A dependency that may be absent, saying so in its type: a reference or
// nothing. Every use checks it first; reading an empty one is a programming
// error. It never owns what it refers to, and a temporary cannot bind to it.
template <typename T>
class OptionalRef final
{
public:
    constexpr OptionalRef() noexcept = default;
    constexpr OptionalRef(std::nullopt_t) noexcept {}
    constexpr OptionalRef(T &object) noexcept
        : m_object(std::addressof(object))
    {
    }
    OptionalRef(T &&) = delete;
    // A reference to a derived or non-const object converts as a pointer would.
    template <typename U>
        requires(!std::is_same_v<U, T> && std::is_convertible_v<U *, T *>)
    constexpr OptionalRef(OptionalRef<U> other) noexcept
        : m_object(other.pointer())
    {
    }

    constexpr bool has_value() const noexcept { return m_object != nullptr; }
    constexpr explicit operator bool() const noexcept { return has_value(); }

    constexpr T &operator*() const noexcept
    {
        Q_ASSERT(m_object);
        return *m_object;
    }
    constexpr T *operator->() const noexcept
    {
        Q_ASSERT(m_object);
        return m_object;
    }
    // For the interfaces that take an address (QObject::connect, QPointer);
    // null when absent.
    constexpr T *pointer() const noexcept { return m_object; }

private:
    T *m_object = nullptr;
};

// What an accessor that may find nothing returned (findChild, a part not
// made), as an optional reference.
template <typename T>
constexpr OptionalRef<T> optionalRef(T *object) noexcept
{
    return object ? OptionalRef<T>(*object) : OptionalRef<T>();
}

} // namespace quorell
