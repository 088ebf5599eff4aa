#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorell {

namespace detail {

template <typename Alive, typename T>
QCoro::Task<T> awaitWhileAlive(Alive alive, QCoro::Task<T> work)
{
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            result = true;
        } else {
            result = co_await std::move(work);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive())
        throwCancelled();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*result);
}

} // namespace detail

// Awaits work for an owner that may be gone when it ends: the owner's
// coroutine goes on only while the owner lives, and otherwise ends with
// Cancelled, the silent end of a task nobody waits for any more. It takes
// the place of a check of a QPointer, a lifetime token or a weak session
// after the await. An enclosing catch (...) must let Cancelled through:
//   const Page page = co_await guarded(this, m_api.page(id, token));
//   m_page = page;                                     // this lives here
template <typename Owner, typename T>
QCoro::Task<T> guarded(QPointer<Owner> self, QCoro::Task<T> work)
{
    return detail::awaitWhileAlive([self = std::move(self)] { return !self.isNull(); }, std::move(work));
}

// Arguments are made in any order, so this may be read after the work has
// begun: where the work's first steps may end the owner, hand in a QPointer
// taken before the call.
template <typename T>
QCoro::Task<T> guarded(const QObject *self, QCoro::Task<T> work)
{
    return guarded(QPointer<const QObject>(self), std::move(work));
}

template <typename P, typename T>
QCoro::Task<T> guarded(std::weak_ptr<P> self, QCoro::Task<T> work)
{
    return detail::awaitWhileAlive([self = std::move(self)] { return !self.expired(); }, std::move(work));
}

// What work gave, or the failure it ended with, for a caller that handles a
// failure itself after the await: awaited through guarded, the owner's going
// still ends the caller with Cancelled, whatever the work did, where a
// catch (...) around the await would have swallowed it.
//   const Settled<Page> page = co_await guarded(this, settled(m_api.page(id, token)));
//   if (page.failure) { showFailure(page.failure); co_return; }
template <typename T>
struct Settled
{
    std::optional<T> value; // set when the work succeeded
    std::exception_ptr failure;
};

template <typename T>
QCoro::Task<Settled<T>> settled(QCoro::Task<T> work)
{
    Settled<T> outcome;
    try {
        outcome.value = co_await std::move(work);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

// Work that gives nothing settles to its failure alone.
template <>
struct Settled<void>
{
    std::exception_ptr failure;
};

inline QCoro::Task<Settled<void>> settled(QCoro::Task<void> work)
{
    Settled<void> outcome;
    try {
        co_await std::move(work);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

namespace detail {
template <typename Work>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>>
{
    using type = T;
};
} // namespace detail

// Makes the work inside, so that a call that fails before its first wait is
// settled as well: for an injected callable that need not be a coroutine.
//   co_await guarded(this, settled([&] { return m_deps.load(id); }));
template <typename Make>
    requires std::is_invocable_v<Make &>
        QCoro::Task<Settled<typename detail::TaskValue<std::invoke_result_t<Make &>>::type>> settled(Make make)
    {
        std::optional<std::invoke_result_t<Make &>> work;
        try {
            work.emplace(make());
        } catch (...) {
            Settled<typename detail::TaskValue<std::invoke_result_t<Make &>>::type> outcome;
            outcome.failure = std::current_exception();
            co_return outcome;
        }
        co_return co_await settled(std::move(*work));
    }

} // namespace quorell
