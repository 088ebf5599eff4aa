#pragma once

#include "api/client/APIError.h"
#include "base/ref/OptionalRef.h"

#include <QCoro/QCoroTask>

#include <type_traits>
#include <utility>

namespace quorell {

// The signed-in account's object that its session shows in slot: what lives
// beyond the account reads the slot at each use, never keeps the object.
// Fails with APIError (noAuthToken) while nobody is signed in, as the
// request would.
template <typename T>
T &signedInObject(const OptionalRef<T> &slot)
{
    if (!slot)
        throw APIError(apierror::NoAuthToken{});
    return *slot;
}

// Calls method of the signed-in account's object in a task of its own, so
// that signed out the failure comes through the task like any other.
//   auto create = callSignedIn(slot, &ProviderAccountService::createAccount, std::move(request), token);
template <typename T, typename R, typename... Params, typename... Args>
QCoro::Task<R> callSignedIn(const OptionalRef<T> &slot, QCoro::Task<R> (T::*method)(Params...), Args... args)
{
    T &object = signedInObject(slot);
    if constexpr (std::is_void_v<R>)
        co_await (object.*method)(std::move(args)...);
    else
        co_return co_await (object.*method)(std::move(args)...);
}

// Awaits method of the signed-in account's object, its result dropped; while
// nobody is signed in there is nothing to wait for, and it ends at once.
//   tasks.startNow([place = slot](CancellationToken t) { return awaitIfSignedIn(place, &PlaceStore::flush, t); });
template <typename T, typename R, typename... Params, typename... Args>
QCoro::Task<void> awaitIfSignedIn(OptionalRef<T> slot, QCoro::Task<R> (T::*method)(Params...), Args... args)
{
    if (slot)
        co_await ((*slot).*method)(std::move(args)...);
}

} // namespace quorell
