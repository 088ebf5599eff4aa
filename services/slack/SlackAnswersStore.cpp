/*
 * Keeps per-wyrle answer states and the list of answering wyrles in step with the backend, reached
 * through replaceable transport functions. The coroutines take the account handle before their
 * first call, await under guarded, and compare a counter read before the await with its current
 * value before they store a reply. Switch and hold changes both run through performChange, which
 * raises the wyrle's counter before its call and again on success, so loads and renewals that
 * overlap the change are dropped. Accepted states go in through storeAnswers, which notifies only
 * on a real difference.
 */
#include "services/slack/SlackAnswersStore.h"

#include "api/slack/SlackAnswersAPI.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"

namespace quorell {

namespace {

// Compared with the whole seconds since the last complete run: at 86,399 seconds renewAllIfDue
// still returns early, at 86,400 it renews.
constexpr qint64 kRenewalIntervalSeconds = 24 * 60 * 60;

} // namespace

// The functions hold client by reference, so it must outlive the store and any copy of the
// Transport.
SlackAnswersStore::Transport SlackAnswersStore::apiTransport(APIClient &client)
{
    return Transport{
        .load =
            [&client](QString wyrleId, QString accountId) {
                return SlackAnswersAPI::readSlackAnswers(std::move(wyrleId), std::move(accountId), client);
            },
        .setAnswering =
            [&client](QString wyrleId, bool on, QString accountId) {
                return SlackAnswersAPI::setSlackAnswering(std::move(wyrleId), on, std::move(accountId), client);
            },
        .renew =
            [&client](QString wyrleId, QString accountId) {
                return SlackAnswersAPI::renewSlackAnswers(std::move(wyrleId), std::move(accountId), client);
            },
        .changeHold =
            [&client](QString wyrleId, HoldItem item, bool holding, QString accountId) {
                // Only the kind and id go to the backend; the item's name is used for the
                // announcement alone.
                return SlackAnswersAPI::changeSlackAnswerHold(std::move(wyrleId), std::move(item.kind),
                    std::move(item.id), holding, std::move(accountId), client);
            },
        .listAnswering =
            [&client](QString accountId) {
                return SlackAnswersAPI::listSlackAnsweringWyrles(std::move(accountId), client);
            },
    };
}

SlackAnswersStore::SlackAnswersStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QCoro::Task<void> SlackAnswersStore::load(QString wyrleId)
{
    const AccountHandle account = m_deps.session.handle();
    // Loads only read this counter; changes and renewals raise it.
    const qint64 generation = generationOf(wyrleId);
    const Settled<SlackAnswers> loaded =
        co_await guarded(account, settled([&] { return m_deps.transport.load(wyrleId, account.accountId()); }));
    // If this load read 0 and a change then raised the counter to 1, the reply is dropped whether
    // it succeeded or failed, so it can't set the failure mark either.
    if (generationOf(wyrleId) != generation)
        co_return;
    if (!loaded.value) {
        // A cancelled load says nothing about the wyrle, so its failure mark stays as it was.
        if (!isCancellationError(loaded.failure))
            markLoadFailed(wyrleId, true);
        co_return;
    }
    markLoadFailed(wyrleId, false);
    const auto old = m_answers.constFind(wyrleId);
    // Must be worked out before storeAnswers overwrites the old state. A wyrle with no stored
    // state counts as different.
    const bool differs = old == m_answers.cend() || *old != *loaded.value;
    storeAnswers(wyrleId, *loaded.value);
    // Tests whether a list was ever loaded, not whether it has entries: an empty list is reloaded
    // too.
    if (differs && m_answeringWyrles)
        co_await loadAnsweringWyrles();
}

QCoro::Task<void> SlackAnswersStore::loadAnsweringWyrles()
{
    const AccountHandle account = m_deps.session.handle();
    const qint64 number = ++m_answeringLoad;
    const Settled<QList<SlackAnsweringWyrle>> listed =
        co_await guarded(account, settled([&] { return m_deps.transport.listAnswering(account.accountId()); }));
    // With reads 1 and 2 in flight, the counter stands at 2, so read 1 is dropped whichever lands
    // first, and its failure is ignored as well.
    if (m_answeringLoad != number)
        co_return;
    if (!listed.value) {
        // The list loaded earlier stays in place; only the flag changes.
        m_notifier.assign(m_answeringLoadFailed, true, Field::answeringLoadFailed);
        co_return;
    }
    m_notifier.assign(m_answeringLoadFailed, false, Field::answeringLoadFailed);
    m_notifier.assign(m_answeringWyrles, *listed.value, Field::answeringWyrles);
}

// Passes no success text, so a switch is announced only when the call fails. A change refused
// because another is in flight is silent.
QCoro::Task<bool> SlackAnswersStore::setAnswering(QString wyrleId, bool on)
{
    // Named before the await: GCC 12 destroys such temporaries of a co_await twice.
    const std::optional<QString> success;
    const QString failure = QStringLiteral("Couldn't change Answer from Slack. Try again.");
    Change change = [this, wyrleId, on](QString account) {
        return m_deps.transport.setAnswering(wyrleId, on, std::move(account));
    };
    const bool applied = co_await performChange(wyrleId, success, failure, std::move(change));
    // The wyrle joins or leaves the answering list.
    if (applied && m_answeringWyrles)
        co_await loadAnsweringWyrles();
    co_return applied;
}

QCoro::Task<bool> SlackAnswersStore::changeHold(QString wyrleId, HoldItem item, bool holding)
{
    QString success = QStringLiteral("Removed ");
    QString failure = QStringLiteral("Couldn't remove it. Try again.");
    if (holding) {
        success = QStringLiteral("Added back ");
        failure = QStringLiteral("Couldn't add it back. Check that it's turned on in this wyrle, then try again.");
    }
    success += item.name;
    const std::optional<QString> announced = success;
    Change change = [this, wyrleId, item, holding](QString account) {
        return m_deps.transport.changeHold(wyrleId, item, holding, std::move(account));
    };
    // False covers a refused change as well as a failed one, so both lead to a reload.
    const bool applied = co_await performChange(wyrleId, announced, failure, std::move(change));
    // Show the backend's state again.
    if (!applied)
        co_await load(wyrleId);
    co_return applied;
}

QCoro::Task<bool> SlackAnswersStore::performChange(QString wyrleId, std::optional<QString> success, QString failure,
    Change change)
{
    // Nothing suspends between this check and markChanging below, so on the one thread a second
    // change of the wyrle can't slip in between.
    if (m_changingWyrleIds.contains(wyrleId))
        co_return false;
    const AccountHandle account = m_deps.session.handle();
    // Drops a load of the wyrle that is in flight: it reads the state from
    // before the change.
    ++m_generation[wyrleId];
    markChanging(wyrleId, true);
    const Settled<SlackAnswers> changed =
        co_await guarded(account, settled([&] { return change(account.accountId()); }));
    if (!changed.value) {
        m_deps.announcer.announce(failure);
        markChanging(wyrleId, false);
        co_return false;
    }
    // Drops a load that began while the change was in flight.
    ++m_generation[wyrleId];
    // The new state is stored before the changing mark is cleared, so observers never see the
    // wyrle as idle with its old state after a successful change.
    storeAnswers(wyrleId, *changed.value);
    // The reply carries the wyrle's whole state, which makes up for an earlier failed load.
    markLoadFailed(wyrleId, false);
    if (success)
        m_deps.announcer.announce(*success);
    markChanging(wyrleId, false);
    co_return true;
}

QCoro::Task<void> SlackAnswersStore::renewAllIfDue()
{
    // The time is set only by a run without misses, so after an incomplete run this check doesn't
    // hold back the next call.
    if (m_renewedAllAt && m_renewedAllAt->secsTo(m_deps.clock.now()) < kRenewalIntervalSeconds)
        co_return;
    if (m_renewing)
        co_return;
    m_renewing = true;
    // Ends with Cancelled, and nothing is left to unmark, once the session is gone.
    co_await renewAll();
    m_renewing = false;
}

QCoro::Task<void> SlackAnswersStore::renewAll()
{
    // One handle serves the whole run, so the listing and all renewals are made for the same
    // account.
    const AccountHandle account = m_deps.session.handle();
    const Settled<QList<SlackAnsweringWyrle>> listed =
        co_await guarded(account, settled([&] { return m_deps.transport.listAnswering(account.accountId()); }));
    // Leaves the time of the last complete run untouched, so the next call tries again.
    if (!listed.value)
        co_return;
    bool allRenewed = true;
    for (const SlackAnsweringWyrle &wyrle : *listed.value) {
        // Renewing now would compete with the change in flight. The skip counts as a miss, which
        // makes the next call repeat the run.
        if (m_changingWyrleIds.contains(wyrle.wyrleId)) {
            allRenewed = false;
            continue;
        }
        const qint64 generation = generationOf(wyrle.wyrleId);
        // Made before the co_await, as a task in a loop must be for GCC 12
        // (docs/architecture.md, the toolchain's traps).
        QCoro::Task<Settled<SlackAnswers>> renewing =
            guarded(account, settled([&] { return m_deps.transport.renew(wyrle.wyrleId, account.accountId()); }));
        const Settled<SlackAnswers> renewed = co_await std::move(renewing);
        if (!renewed.value) {
            allRenewed = false;
        } else if (generationOf(wyrle.wyrleId) == generation) {
            // Drops loads of this wyrle still in flight, which may have read the state from before
            // the renewal.
            ++m_generation[wyrle.wyrleId];
            storeAnswers(wyrle.wyrleId, *renewed.value);
        }
    }
    // An empty list also counts as a complete run. The day is measured from the end of the run,
    // not its start.
    if (allRenewed)
        m_renewedAllAt = m_deps.clock.now();
    // Runs even if no list was loaded before, unlike the reloads after load and setAnswering.
    co_await loadAnsweringWyrles();
}

void SlackAnswersStore::storeAnswers(const QString &wyrleId, const SlackAnswers &answers)
{
    const auto old = m_answers.constFind(wyrleId);
    if (old != m_answers.cend() && *old == answers)
        return;
    m_answers.insert(wyrleId, answers);
    m_notifier.notify(Field::answers);
}

void SlackAnswersStore::markLoadFailed(const QString &wyrleId, bool failed)
{
    setMembership(m_loadFailedWyrleIds, wyrleId, failed, Field::loadFailedWyrleIds);
}

void SlackAnswersStore::markChanging(const QString &wyrleId, bool changing)
{
    setMembership(m_changingWyrleIds, wyrleId, changing, Field::changingWyrleIds);
}

void SlackAnswersStore::setMembership(QSet<QString> &set, const QString &wyrleId, bool member, Field field)
{
    // Setting a mark that already stands must not notify, as callers set marks without checking
    // them first.
    if (set.contains(wyrleId) == member)
        return;
    if (member)
        set.insert(wyrleId);
    else
        set.remove(wyrleId);
    m_notifier.notify(field);
}

} // namespace quorell
