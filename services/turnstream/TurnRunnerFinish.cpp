#include "services/turnstream/TurnRunner.h"

#include "base/text/Whitespace.h"
#include "models/chat/AgentReply.h"
#include "models/providers/ProviderSetupPrompt.h"
#include "models/turn/TurnFailure.h"

#include <utility>

namespace quorell {

namespace {

const QLatin1String finishTurnIdKey("turn_id");

// A message found by its id counts when it answers the turn; one that does not
// say which turn it answers is marked with the turn's id.
std::optional<ChatMessage> acceptedFinalReply(const ChatMessage &message, const QString &threadId,
    const TurnStateSnapshot &snapshot, const QString &turnId)
{
    if (message.threadId != threadId || !isAgentReplyToTurn(message, turnId, snapshot.turnId, std::nullopt))
        return std::nullopt;
    if (!message.metadata || !message.metadata->contains(finishTurnIdKey)) {
        ChatMessage marked = message;
        if (!marked.metadata)
            marked.metadata.emplace();
        marked.metadata->insert(finishTurnIdKey, AnyCodable{turnId});
        return marked;
    }
    if (TurnRunner::replyMatchesTurn(message, threadId, snapshot))
        return message;
    return std::nullopt;
}

} // namespace

QCoro::Task<void> TurnRunner::finishTurn(TurnStateSnapshot snapshot, RunState &run) const
{
    const RunCallbacks &callbacks = run.callbacks;
    if (callbacks.shouldApplySnapshot) {
        const bool apply = co_await callbacks.shouldApplySnapshot(snapshot);
        if (!apply)
            co_return;
    }
    applyCatchUpState(snapshot.state, run);
    if (callbacks.onFinalSnapshot)
        co_await callbacks.onFinalSnapshot(snapshot);

    if (callbacks.onFailureText) {
        // The facts said the turn failed although the snapshot says it
        // completed: whatever reply there is was not stored.
        if (snapshot.status == QLatin1String("completed") && run.cursor.terminalOutcome == QLatin1String("failed")) {
            callbacks.onFailureText(
                QStringLiteral("The agent finished, but its reply could not be saved. Please send the request again."));
            co_return;
        }
        // A failure with a stored message shows that message instead.
        const std::optional<QString> failure = snapshotFailureMessage(snapshot, m_dependencies.now());
        if (failure && !run.cursor.terminalMessageId) {
            callbacks.onFailureText(*failure);
            co_return;
        }
    }

    const std::optional<ChatMessage> reply =
        co_await loadFinalReply(run.threadId, snapshot, run.cursor.turnId, run.cursor.terminalMessageId, run.token);
    // A run its account's session ended reports nothing.
    if (run.token.isCancelled())
        co_return;
    co_await callbacks.onFinished(reply, snapshot);
}

QCoro::Task<std::optional<ChatMessage>> TurnRunner::loadFinalReply(QString threadId, TurnStateSnapshot snapshot,
    QString turnId, std::optional<QString> terminalMessageId, CancellationToken token) const
{
    if (snapshot.threadId != threadId)
        co_return std::nullopt;
    const bool completed = snapshot.status == QLatin1String("completed");
    if (!completed && !(snapshot.status == QLatin1String("failed") && terminalMessageId))
        co_return std::nullopt;

    QList<ChatMessage> batch;
    try {
        batch = co_await m_dependencies.loadMessages(threadId, 5, token);
    } catch (...) {
        // An empty batch: the lookup by id and the fallback still run.
    }
    // A run its account's session ended asks nothing more: what it would ask
    // goes with the session.
    if (token.isCancelled())
        co_return std::nullopt;

    if (terminalMessageId && turnId == snapshot.turnId) {
        const QString &messageId = *terminalMessageId;
        for (const ChatMessage &message : std::as_const(batch)) {
            if (message.id != messageId)
                continue;
            if (std::optional<ChatMessage> accepted = acceptedFinalReply(message, threadId, snapshot, turnId))
                co_return accepted;
            break;
        }
        std::optional<ChatMessage> loaded;
        try {
            loaded = co_await m_dependencies.loadMessage(messageId, token);
        } catch (...) {
            // Not found: the fallback decides.
        }
        if (loaded) {
            if (std::optional<ChatMessage> accepted = acceptedFinalReply(*loaded, threadId, snapshot, turnId))
                co_return accepted;
        }
    }

    if (!completed)
        co_return makeErrorReply(snapshot, terminalMessageId);
    for (auto message = batch.crbegin(); message != batch.crend(); ++message) {
        if (replyMatchesTurn(*message, threadId, snapshot))
            co_return *message;
    }
    co_return std::nullopt;
}

std::optional<ChatMessage> TurnRunner::makeErrorReply(const TurnStateSnapshot &snapshot,
    const std::optional<QString> &messageId) const
{
    const QString text = text::trimWhitespaceAndNewlines(snapshot.state.answer);
    if (!messageId || text.isEmpty())
        return std::nullopt;
    // Only failures that a provider set-up prompt explains get a reply.
    if (!ProviderSetupPrompt::fromErrorCode(snapshot.state.errorCode, std::nullopt, std::nullopt))
        return std::nullopt;
    QMap<QString, AnyCodable> metadata{{QStringLiteral("is_error"), AnyCodable{true}},
        {finishTurnIdKey, AnyCodable{snapshot.turnId}}};
    if (snapshot.state.errorCode)
        metadata.insert(QStringLiteral("error_code"), AnyCodable{*snapshot.state.errorCode});
    return ChatMessage{
        .id = *messageId,
        .threadId = snapshot.threadId,
        .role = QStringLiteral("assistant"),
        .content = text,
        .metadata = metadata,
        .createdAt = m_dependencies.now(),
        .isEncrypted = false,
    };
}

bool TurnRunner::replyMatchesTurn(const ChatMessage &message, const QString &threadId,
    const TurnStateSnapshot &snapshot)
{
    return message.threadId == threadId && isAgentReplyToTurn(message, message.turnId(), snapshot.turnId, std::nullopt);
}

} // namespace quorell
