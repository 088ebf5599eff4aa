#pragma once

#include "base/error/Error.h"

#include <type_traits>
#include <utility>
#include <variant>

namespace quorell {

namespace detail {
template <typename T>
inline constexpr bool isVariant = false;
template <typename... Ts>
inline constexpr bool isVariant<std::variant<Ts...>> = true;
} // namespace detail

// The base of an area's final error class. It holds the area's case: an enum,
// or a std::variant of small case structs that carry what the user needs. The
// area class names itself and turns the case into the user's sentence; the
// sentence never quotes a secret (token, key, header) or a raw server body.
//
//   class UploadError final : public AreaError<std::variant<TooLarge, Rejected>>
//   {
//   public:
//       using AreaError::AreaError;
//       QString typeName() const override { return QStringLiteral("UploadError"); }
//       QString message() const override;
//   };
template <typename Case>
class AreaError : public Error
{
public:
    explicit AreaError(Case errorCase) : m_case(std::move(errorCase)) {}

    const Case &errorCase() const noexcept { return m_case; }

    // The case struct C when the error holds that case, otherwise null.
    template <typename C>
        requires detail::isVariant<Case>
    const C *caseAs() const noexcept
    {
        return std::get_if<C>(&m_case);
    }

private:
    Case m_case;
};

// An overload set for std::visit over an area's cases:
//   std::visit(Overloaded{[](const TooLarge &c) { ... }, [](const Rejected &c) { ... }}, errorCase())
template <typename... Fs>
struct Overloaded : Fs...
{
    using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace quorell
