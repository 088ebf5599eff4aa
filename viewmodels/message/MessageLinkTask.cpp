/*
 * A run first cancels the load before it, then publishes whatever the key gives at once, and only
 * for a fetchPreview key starts a coroutine that publishes a second state when the preview
 * arrives. keyFor works out a key without running anything, so keys can be compared before a run
 * replaces the state.
 */
#include "viewmodels/message/MessageLinkTask.h"

#include "base/async/GuardedAwait.h"
#include "services/account/BackendUser.h"

#include <QtCore/QPointer>

namespace quorell {

MessageLinkTask::MessageLinkTask(MessageLinkSource source, const BackendUser &person, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_person(person)
{
}

std::optional<MessageLinkKey> MessageLinkTask::keyFor(const MessageBubbleViewModel &message) const
{
    return messageLinkKey(message, m_person.id());
}

MessageLinkTask::~MessageLinkTask()
{
    stop();
}

void MessageLinkTask::run(const std::optional<MessageLinkKey> &key)
{
    // Cancelling comes before the new state is set, so a late result of the old load cannot
    // overwrite what the new key shows.
    stop();
    MessageLinkState state;
    if (key && key->work == MessageLinkWork::offerPrompt && m_source.firstWebURL)
        state.promptURL = m_source.firstWebURL(key->content);
    // Cleared and set in one step: a prompt whose link stays keeps its state.
    setState(std::move(state));
    if (!key || key->work != MessageLinkWork::fetchPreview || !m_source.preview)
        return;
    // The coroutine takes its own copies of the callable and the content and holds the task only
    // weakly, so the load itself never keeps the task alive.
    m_load = startTaskNow([self = QPointer<MessageLinkTask>(this), preview = m_source.preview,
                              content = key->content](CancellationToken token) -> QCoro::Task<void> {
        const SharedLinkPreview loaded = co_await guarded(self, preview(content, token));
        // A newer run, a stop or a gone task writes nothing.
        if (token.isCancelled())
            co_return;
        self->setState({.preview = loaded, .promptURL = std::nullopt});
    });
}

void MessageLinkTask::stop()
{
    m_load.cancel();
}

void MessageLinkTask::setState(MessageLinkState state)
{
    m_notifier.assign(m_state, std::move(state), Field::state);
}

} // namespace quorell
