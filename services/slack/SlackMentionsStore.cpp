#include "services/slack/SlackMentionsStore.h"

#include "api/slack/SlackMentionsAPI.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"

namespace quorell {

SlackMentionsStore::Loader SlackMentionsStore::apiLoader(APIClient &client)
{
    return [&client](std::optional<QString> wyrleId, QString accountId) {
        return SlackMentionsAPI::list(std::move(wyrleId), std::move(accountId), client);
    };
}

SlackMentionsStore::Answerer SlackMentionsStore::apiAnswerer(APIClient &client)
{
    return [&client](SlackMention mention, bool mine, QString accountId) {
        return SlackMentionsAPI::answer(std::move(mention), mine, std::move(accountId), client);
    };
}

SlackMentionsStore::SlackMentionsStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QCoro::Task<void> SlackMentionsStore::refresh()
{
    const std::optional<QString> account = m_deps.currentAccount();
    if (!account)
        co_return;
    const qint64 generation = ++m_generation;
    const Settled<SlackMentions> loaded =
        co_await guarded(this, settled([&] { return m_deps.loader(m_deps.wyrleId, *account); }));
    if (m_generation != generation || m_deps.currentAccount() != account)
        co_return;
    if (loaded.value)
        apply(*loaded.value);
    else if (!isCancellationError(loaded.failure))
        m_notifier.assign(m_loadFailed, true, Field::loadFailed);
}

void SlackMentionsStore::apply(const SlackMentions &loaded)
{
    QList<SlackMention> shown;
    QSet<QString> shownKeys;
    for (const SlackMention &mention : loaded.mentions) {
        if (!m_answered.contains(mention.key)) {
            shown.append(mention);
            shownKeys.insert(mention.key);
        }
    }
    // A partial list may miss mentions that still wait: keep those shown.
    if (!loaded.complete) {
        for (const SlackMention &mention : std::as_const(m_mentions)) {
            if (!shownKeys.contains(mention.key) && !m_answered.contains(mention.key))
                shown.append(mention);
        }
    }
    m_notifier.assign(m_mentions, std::move(shown), Field::mentions);
    m_notifier.assign(m_partial, !loaded.complete, Field::partial);
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
}

QCoro::Task<bool> SlackMentionsStore::answer(SlackMention mention, bool mine)
{
    const std::optional<QString> account = m_deps.currentAccount();
    const QString key = mention.key;
    if (!account || m_answeringKeys.contains(key))
        co_return false;
    setAnswering(key, true);
    const Settled<std::optional<QString>> answered =
        co_await guarded(this, settled([&] { return m_deps.answerer(std::move(mention), mine, *account); }));
    if (m_deps.currentAccount() != account) {
        setAnswering(key, false);
        co_return false;
    }
    if (!answered.value) {
        m_notifier.assign(m_answerFailedKey, key, Field::answerFailedKey);
        m_deps.announcer.announce(QStringLiteral("Couldn't answer that mention. Try again."));
        setAnswering(key, false);
        co_return false;
    }
    m_answered.insert(key);
    QList<SlackMention> remaining = m_mentions;
    remaining.removeIf([&key](const SlackMention &shown) { return shown.key == key; });
    m_notifier.assign(m_mentions, std::move(remaining), Field::mentions);
    if (m_answerFailedKey == key)
        m_notifier.assign(m_answerFailedKey, std::nullopt, Field::answerFailedKey);
    m_deps.announcer.announce(mine ? QStringLiteral("Added to tasks") : QStringLiteral("Dismissed"));
    setAnswering(key, false);
    co_return true;
}

void SlackMentionsStore::setAnswering(const QString &key, bool answering)
{
    if (answering)
        m_answeringKeys.insert(key);
    else
        m_answeringKeys.remove(key);
    m_notifier.notify(Field::answeringKeys);
}

} // namespace quorell
