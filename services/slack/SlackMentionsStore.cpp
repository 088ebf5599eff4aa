/*
 * Loads and answers Slack mentions through MentionsStoreCore, which holds the list, the keys being
 * answered and the failure states. What is added here is the merging of partial lists in apply,
 * the partial flag and the text announced when an answer fails.
 */
#include "services/slack/SlackMentionsStore.h"

#include "api/slack/SlackMentionsAPI.h"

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

// The core's notifications are built over m_notifier, so m_notifier must stay declared before
// m_core.
SlackMentionsStore::SlackMentionsStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_core(std::move(dependencies), *this,
          Core::notifying(m_notifier,
              {Field::mentions, Field::loadFailed, Field::answeringKeys, Field::answerFailedKey}))
{
}

QCoro::Task<void> SlackMentionsStore::refresh()
{
    Core::Loaded loaded = co_await m_core.load();
    // A load with neither a list nor a failure leaves the shown mentions and the failure flag
    // alone.
    if (loaded.list)
        apply(std::move(*loaded.list));
    else if (loaded.failed)
        m_core.setLoadFailed(true);
}

void SlackMentionsStore::apply(SlackMentions loaded)
{
    QList<SlackMention> shown = std::move(loaded.mentions);
    // A partial list may miss mentions that still wait: keep those shown.
    if (!loaded.complete) {
        QSet<QString> shownKeys;
        for (const SlackMention &mention : std::as_const(shown))
            shownKeys.insert(mention.key);
        // With A and B shown and a partial list of B and C, the result is B, C, A. If A was
        // already answered, it is left out.
        for (const SlackMention &mention : m_core.mentions()) {
            if (!shownKeys.contains(mention.key) && !m_core.isAnswered(mention.key))
                shown.append(mention);
        }
    }
    m_core.setMentions(std::move(shown));
    m_notifier.assign(m_partial, !loaded.complete, Field::partial);
    m_core.setLoadFailed(false);
}

QCoro::Task<bool> SlackMentionsStore::answer(SlackMention mention, bool mine)
{
    // The callback ignores the error itself, so each failure it receives gets the same
    // announcement.
    co_return co_await m_core.answer(std::move(mention), mine, [this](const QString &key, const std::exception_ptr &) {
        m_core.setAnswerFailed(key);
        m_core.announcer().announce(QStringLiteral("Couldn't answer that mention. Try again."));
    });
}

} // namespace quorell
