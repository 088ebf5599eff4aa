/*
 * Keeps the fact queue and the life cycle that the poll, push and keep-alive loops share. A fact
 * enters through enqueue, which merges it into the last entry or appends it, then starts a push
 * loop if none is running. m_sentThroughP divides the queue: entries at or below it are neither
 * merged into nor dropped to make room. Once cancel or finish has set m_didFinish, start does
 * nothing and enqueue starts no push.
 */
#include "localagent/claude/ClaudeAgentRun.h"

#include "api/client/APIClient.h"
#include "api/turns/TurnsAPI.h"
#include "models/chat/TurnReplies.h"

#include <algorithm>
#include <utility>

namespace quorell {

ClaudeAgentRun::ClaudeAgentRun(QString turnId, std::optional<QString> folderId, Dependencies dependencies,
    FinishedHook onFinished)
    : m_turnId(std::move(turnId))
    , m_folderId(std::move(folderId))
    , m_deps(std::move(dependencies))
    , m_onFinished(std::move(onFinished))
{
}

ClaudeAgentRun::~ClaudeAgentRun() = default;

ClaudeAgentRun::PushFacts ClaudeAgentRun::Dependencies::livePushFacts(APIClient &api)
{
    // The returned function holds a reference, so api must outlive each run that uses it.
    return [&api](QString turnId, QJsonArray events, CancellationToken token) -> QCoro::Task<QString> {
        const TurnsAPI::PushedTurnFactsResponse reply =
            co_await TurnsAPI::pushTurnFacts(std::move(turnId), std::move(events), api, std::move(token));
        co_return reply.status;
    };
}

template <typename Loop>
TaskHandle ClaudeAgentRun::startLoop(Loop loop)
{
    // The loop takes the run when it begins: nothing once the run is gone.
    return startTaskLater([weak = weak_from_this(), loop](CancellationToken token) -> QCoro::Task<void> {
        // For a run that no shared_ptr owns, the weak pointer is empty and the loop ends here.
        const std::shared_ptr<ClaudeAgentRun> self = weak.lock();
        if (!self)
            co_return;
        co_await (self.get()->*loop)(std::move(token));
    });
}

void ClaudeAgentRun::start()
{
    if (m_didFinish)
        return;
    m_isPolling = true;
    m_pollTask = startLoop(&ClaudeAgentRun::pollLoop);
    m_keepAliveTask = startLoop(&ClaudeAgentRun::keepAliveLoop);
}

void ClaudeAgentRun::cancel()
{
    // Set before the tasks are cancelled, so a fact queued from now on starts no new push loop.
    m_didFinish = true;
    for (const std::optional<TaskHandle> &task : {m_pollTask, m_pushTask, m_keepAliveTask}) {
        if (task)
            task->cancel();
    }
}

bool ClaudeAgentRun::isPushing() const
{
    return m_pushTask && !m_pushTask->isFinished();
}

// A merged entry keeps the older position. With m_sentThroughP 5 and a last entry at 7 holding
// "ab", a text "c" at 8 leaves one entry at 7 with "abc"; with m_sentThroughP 7 it becomes an
// entry of its own.
void ClaudeAgentRun::enqueue(qint64 p, QJsonObject event)
{
    // An entry already handed to the backend is never changed again.
    const bool canMerge = !m_pending.isEmpty() && m_pending.last().p > m_sentThroughP;
    if (!canMerge || !mergeText(m_pending.last(), event))
        append(Fact{p, std::move(event)});
    if (!isPushing() && !m_didFinish)
        m_pushTask = startLoop(&ClaudeAgentRun::pushLoop);
}

void ClaudeAgentRun::append(Fact fact)
{
    // While the backend takes nothing the queue stays bounded: the oldest
    // fact not handed to a push yet makes room.
    if (m_pending.size() >= maximumPending) {
        const auto unsent = std::find_if(m_pending.cbegin(), m_pending.cend(),
            [this](const Fact &queued) { return queued.p > m_sentThroughP; });
        if (unsent != m_pending.cend())
            m_pending.erase(unsent);
    }
    m_pending.append(std::move(fact));
}

QJsonObject ClaudeAgentRun::Fact::wireEvent() const
{
    if (!mergedText)
        return event;
    // Rebuilt from the delta alone, so other members of the merged events are not sent.
    return QJsonObject{
        {QStringLiteral("kind"), QStringLiteral("text")},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("delta"), *mergedText}}},
    };
}

std::optional<QString> ClaudeAgentRun::textDelta(const QJsonObject &event)
{
    // toObject gives an empty object for any other type, so the delta can be read before the
    // checks.
    const QJsonValue data = event.value(QLatin1StringView("data"));
    const QJsonValue text = data.toObject().value(QLatin1StringView("delta"));
    if (event.value(QLatin1StringView("kind")) != QLatin1StringView("text") || !data.isObject() || !text.isString())
        return std::nullopt;
    return text.toString();
}

bool ClaudeAgentRun::mergeText(Fact &older, const QJsonObject &newer)
{
    const std::optional<QString> newerDelta = textDelta(newer);
    if (!newerDelta)
        return false;
    if (!older.mergedText) {
        // The first merge moves the older delta into mergedText. An older event that is not text
        // stays untouched, and the caller appends the newer one.
        older.mergedText = textDelta(older.event);
        if (!older.mergedText)
            return false;
        older.event = {};
    }
    older.mergedText->append(*newerDelta);
    return true;
}

void ClaudeAgentRun::queueTerminal(QLatin1StringView errorCode)
{
    // The terminal fact takes the position after the cursor: 11 when the cursor is at 10.
    m_cursor += 1;
    enqueue(m_cursor,
        QJsonObject{
            {QStringLiteral("kind"), QStringLiteral("terminal")},
            {QStringLiteral("data"),
                QJsonObject{{QStringLiteral("status"), QStringLiteral("failed")},
                    {QStringLiteral("error_code"), QString(errorCode)}}},
        });
}

void ClaudeAgentRun::failWithHelperError()
{
    // Makes a later finish skip the stop request.
    m_helperDone = true;
    m_isPolling = false;
    queueTerminal(QLatin1StringView("claude_error"));
}

void ClaudeAgentRun::requestHelperStop() const
{
    // Captures copies instead of the run, so the request does not depend on the run staying alive.
    startTaskLater([helper = m_deps.helper, turnId = m_turnId](CancellationToken token) -> QCoro::Task<void> {
        try {
            co_await helper.stopTurn(turnId, std::move(token));
        } catch (...) {
            // Its outcome changes nothing here.
        }
    });
}

void ClaudeAgentRun::finish()
{
    if (m_didFinish)
        return;
    const bool wasHelperDone = m_helperDone;
    // Sets m_didFinish, so a second finish returns early and the hook runs once. A direct cancel
    // never calls the hook.
    cancel();
    if (!wasHelperDone)
        requestHelperStop();
    if (m_onFinished)
        m_onFinished(*this);
}

} // namespace quorell
