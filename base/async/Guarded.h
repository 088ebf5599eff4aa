#pragma once

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>
#include <QCoro/QCoroFwd>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace quorell {

Q_DECLARE_LOGGING_CATEGORY(lcAsync)

namespace detail {
template <typename T>
inline constexpr bool isCoroutineTask = false;
template <typename T>
inline constexpr bool isCoroutineTask<QCoro::Task<T>> = true;
} // namespace detail

// Logs an error that reached a slot or the end of a detached task, where
// nobody can handle it any more. Only an area error's typeName and message
// are written (never what() of a foreign exception: it may quote data);
// Cancelled is the expected end of a cancelled task and stays silent.
void reportEscapedError(const std::exception_ptr &error, const QString &origin);

// Wraps a slot so that no exception escapes into Qt: an escaped error is
// reported and swallowed. A coroutine slot is started as a task instead
// (see TaskHandle.h), since its errors surface after the slot returned.
//   connect(button, &QPushButton::clicked, this, guarded([this] { apply(); }));
template <typename Fn>
auto guarded(Fn fn)
{
    return [fn = std::move(fn)](auto &&...args) mutable -> void requires(std::is_invocable_v<Fn &, decltype(args)...>)
    {
        using Result = std::invoke_result_t<Fn &, decltype(args)...>;
        static_assert(!detail::isCoroutineTask<Result>, "start a coroutine slot as a task");
        try {
            std::invoke(fn, std::forward<decltype(args)>(args)...);
        } catch (...) {
            reportEscapedError(std::current_exception(), QStringLiteral("a slot"));
        }
    };
}

} // namespace quorell
