#pragma once

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quorell {

// What became of one of a store's loads for its account.
template<typename T>
struct AccountLoad
{
    // False when a newer load, a reset or the store's end overtook it: then
    // nothing may be stored.
    bool current = false;
    QString account{};
    // The store's generation the load ran under.
    qint64 generation = 0;
    // None when the load failed.
    std::optional<T> value{};
};

// Runs load for account, the user of the store's session, keeping only the
// newest: it bumps the store's generation, which whatever voids loads in
// flight bumps too. alive ends with the store, and generation is not read
// once it has; the store goes with its session, so the account cannot change
// under a load.
template<typename T>
QCoro::Task<AccountLoad<T>> loadNewestForAccount(QString account, std::function<QCoro::Task<T>(QString)> load,
                                                 qint64 &generation, std::weak_ptr<const bool> alive)
{
    AccountLoad<T> result;
    qint64 *const counter = &generation;
    result.account = std::move(account);
    result.generation = ++*counter;
    try {
        result.value = co_await load(result.account);
    } catch (...) {
        // A failed load is only reported as such; the error goes no further.
    }
    result.current = !alive.expired() && *counter == result.generation;
    co_return result;
}

} // namespace quorell
