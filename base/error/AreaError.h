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

// The case of an area that fails in one way only.
enum class SingleCase { only };

// The base of an area's final error class. It holds the area's case: an enum,
// or a std::variant of small case structs that carry what the user needs. The
// area class names itself, turns the case into the user's sentence and
// overrides what it knows of the rest (category, HTTP status, its own codes);
// the sentence never quotes a secret (token, key, header) or a raw server body.
//
//   class UploadError final : public AreaError<std::variant<TooLarge, Rejected>>
//   {
//   public:
//       using AreaError::AreaError;
//       QString typeName() const override { return QStringLiteral("UploadError"); }
//       QString message() const override;
//   };
template <typename Case = SingleCase>
    requires std::is_enum_v<Case> || detail::isVariant<Case>
class AreaError : public Error
{
public:
    explicit AreaError(Case errorCase)
        : m_case(std::move(errorCase))
    {
    }
    AreaError() requires std::is_same_v<Case, SingleCase> : m_case(SingleCase::only) {}

    const Case &errorCase() const noexcept { return m_case; }

    // The case struct C when the error holds that case, otherwise null.
    template <typename C>
        requires detail::isVariant<Case>
    const C *caseAs() const noexcept { return std::get_if<C>(&m_case); }

    // The case's value (an enum's, a variant's index) plus 1, so that reports
    // tell the cases apart and never send 0. An area with numbers of its own
    // overrides it.
    qint64 errorCode() const override
    {
        if constexpr (detail::isVariant<Case>)
            return qint64(m_case.index()) + 1;
        else
            return qint64(static_cast<std::underlying_type_t<Case>>(m_case)) + 1;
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
