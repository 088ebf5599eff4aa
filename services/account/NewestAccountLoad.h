#pragma once

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

// What became of one of a store's loads for the signed-in account.
template<typename T>
struct AccountLoad
{
    // False when nobody was signed in, or when a newer load, a reset, another
    // account or the store's end overtook it: then nothing may be stored.
    bool current = false;
    QString account{};
    // The store's generation the load ran under.
    qint64 generation = 0;
    // None when the load failed.
    std::optional<T> value{};
};

// Runs load for the signed-in account, keeping only the newest: it bumps the
// store's generation, which whatever voids loads in flight bumps too. alive
// ends with the store, and generation is not read once it has.
template<typename T>
QCoro::Task<AccountLoad<T>> loadNewestForAccount(std::function<std::optional<QString>()> currentAccount,
                                                 std::function<QCoro::Task<T>(QString)> load, qint64 &generation,
                                                 std::weak_ptr<const bool> alive)
{
    AccountLoad<T> result;
    const std::optional<QString> account = currentAccount();
    if (!account)
        co_return result;
    qint64 *const counter = &generation;
    result.account = *account;
    result.generation = ++*counter;
    try {
        result.value = co_await load(*account);
    } catch (...) {
        // A failed load is only reported as such; the error goes no further.
    }
    result.current = !alive.expired() && *counter == result.generation && currentAccount() == account;
    co_return result;
}

} // namespace quorell
