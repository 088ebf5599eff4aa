/*
 * Coalesces refresh requests by tracking each key's state in a hash. No entry means idle, an entry
 * that is not running means a refresh is due, and a running entry can be marked for another round.
 * The public begin, markRunning and finish apply the same static steps as the coroutine behind
 * run, on the same table. That coroutine holds the table by shared pointer and uses no member of
 * the gate, so it can finish after the gate has gone.
 */
#include "services/threads/RefreshNotificationGate.h"

#include "base/time/Clock.h"

#include <QtCore/QStringList>

#include <chrono>
#include <utility>

namespace quorell {

namespace {

// Long enough to absorb a burst of reports of one change.
constexpr std::chrono::milliseconds kGatedRefreshDelay{100};

QString gateKey(QLatin1StringView kind, const QString &uid, const std::optional<QString> &wyrleId,
    const std::optional<QString> &threadId)
{
    // An absent wyrle still takes its slot, so the thread id stays in fourth place: user u1 and
    // thread t1 without a wyrle give "metadata|u1||t1", while a list key ends after the wyrle, as
    // in "list|u1|w1".
    QStringList parts{QString(kind), uid, wyrleId.value_or(QString())};
    if (threadId)
        parts.append(*threadId);
    return parts.join(QLatin1Char('|'));
}

} // namespace

RefreshNotificationGate::RefreshNotificationGate()
    : m_entries(std::make_shared<Entries>())
{
}

bool RefreshNotificationGate::begin(const QString &key)
{
    return begin(*m_entries, key);
}

void RefreshNotificationGate::markRunning(const QString &key)
{
    markRunning(*m_entries, key);
}

bool RefreshNotificationGate::finish(const QString &key)
{
    return finish(*m_entries, key);
}

bool RefreshNotificationGate::begin(Entries &entries, const QString &key)
{
    const auto found = entries.find(key);
    if (found == entries.end()) {
        entries.insert(key, Entry{});
        return true;
    }
    // A refresh that has not started yet will see this request's change anyway.
    if (found->isRunning)
        found->needsTrailingRun = true;
    return false;
}

void RefreshNotificationGate::markRunning(Entries &entries, const QString &key)
{
    if (const auto found = entries.find(key); found != entries.end())
        found->isRunning = true;
}

bool RefreshNotificationGate::finish(Entries &entries, const QString &key)
{
    const auto found = entries.find(key);
    if (found == entries.end())
        return false;
    if (found->needsTrailingRun) {
        // The entry stays, with isRunning still true, so a request that arrives during the
        // trailing run sets the flag again and earns one more round.
        found->needsTrailingRun = false;
        return true;
    }
    entries.erase(found);
    return false;
}

QCoro::Task<void> RefreshNotificationGate::run(QString key, Clock &clock, Refresh refresh, CancellationToken token)
{
    return runGated(m_entries, std::move(key), clock, std::move(refresh), std::move(token));
}

QCoro::Task<void> RefreshNotificationGate::runGated(std::shared_ptr<Entries> entries, QString key, Clock &clock,
    Refresh refresh, CancellationToken token)
{
    // The key is taken before the first wait, so a second request made during the delay finds the
    // entry and returns at once.
    if (!begin(*entries, key))
        co_return;
    try {
        co_await clock.sleep(kGatedRefreshDelay, token);
        markRunning(*entries, key);
        do {
            co_await refresh(token);
            // The refresh swallows its own failures, a cancelled load among them.
            token.throwIfCancelled();
        } while (finish(*entries, key));
    } catch (...) {
        // Else the key would stay taken and absorb every later request.
        entries->remove(key);
        throw;
    }
}

QString RefreshNotificationGate::listKey(const QString &uid, const QString &wyrleId)
{
    return gateKey(QLatin1StringView("list"), uid, wyrleId, std::nullopt);
}

QString RefreshNotificationGate::metadataKey(const QString &uid, const std::optional<QString> &wyrleId,
    const QString &threadId)
{
    return gateKey(QLatin1StringView("metadata"), uid, wyrleId, threadId);
}

QString RefreshNotificationGate::messagesKey(const QString &uid, const std::optional<QString> &wyrleId,
    const QString &threadId)
{
    return gateKey(QLatin1StringView("messages"), uid, wyrleId, threadId);
}

} // namespace quorell
