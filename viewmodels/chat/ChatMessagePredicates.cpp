/*
 * Answers yes-or-no questions about chat messages and timeline turns, and shortens text that
 * carries large base64 payloads. The questions depend on their arguments alone: those about a
 * message compare its role with metadata entries, and the one about a turn goes through
 * runDisplayStatus. Redaction replaces payloads first and measures afterwards, so the limit
 * applies to the text with its markers.
 */
#include "viewmodels/chat/ChatMessagePredicates.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/turn/RunDisplayStatus.h"

namespace quorell {

namespace {

bool isBase64Unit(QChar unit)
{
    const char16_t c = unit.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/'
        || c == u'=';
}

// Each maximal run of at least minimumRun base64 characters becomes the
// marker; one linear scan, so no text can make it slow.
QString withLargePayloadsRedacted(const QString &text)
{
    constexpr qsizetype minimumRun = 2048;
    QString result;
    qsizetype position = 0;
    while (position < text.size()) {
        // Each pass copies or replaces one run and then copies the character that stopped it. For
        // "ab cd" the first pass adds "ab" and the space, and the next starts at 3.
        qsizetype end = position;
        while (end < text.size() && isBase64Unit(text.at(end)))
            ++end;
        if (end - position >= minimumRun)
            result += QStringLiteral("[redacted large payload]");
        else
            result += QStringView(text).sliced(position, end - position);
        if (end < text.size())
            result += text.at(end);
        // When a run reaches the end of the text this is size + 1, which ends the loop too.
        position = end + 1;
    }
    return result;
}

} // namespace

QString redactLargePayloads(const QString &text, int limit)
{
    if (limit < 1)
        return {};
    const QString redacted = withLargePayloadsRedacted(text);
    if (text::graphemeCount(redacted) <= limit)
        return redacted;
    // The ellipsis counts towards the limit: a limit of 10 keeps at most 9 graphemes, and a limit
    // of 1 gives the ellipsis alone.
    return text::trimWhitespaceAndNewlines(text::truncatedToGraphemes(redacted, limit - 1)) + QStringLiteral("…");
}

bool isLateSteeringMessage(const ChatMessage &message)
{
    return message.role == QLatin1String("user") && message.metadataFlag(QStringLiteral("steering"))
        && message.metadataFlag(QStringLiteral("steering_late"));
}

bool isLostWorkerFailure(const ChatMessage &message)
{
    return message.role == QLatin1String("assistant") && message.metadataFlag(QStringLiteral("is_local_failure"))
        && message.metadataText(QStringLiteral("error_code")) == QLatin1String("worker_lost");
}

bool isNonBlankMember(const std::optional<QString> &value, const QSet<QString> &set)
{
    const auto trimmed = text::trimmedNonEmpty(value);
    return trimmed && set.contains(*trimmed);
}

bool isWaitingOnUser(const ChatTimelineTurnInput &turn)
{
    const TurnRendererState &state = turn.rendererState;
    if (text::trimmedNonEmpty(state.clarificationQuestion))
        return true;
    // A blank turn status counts as absent, so the renderer state's own status decides.
    const QString status = text::trimmedNonEmpty(turn.turnStatus).value_or(state.status);
    const RunDisplayStatus display =
        runDisplayStatus(status, state.isTerminal, state.failureReason, state.approvalRequest.has_value(), false);
    return display == RunDisplayStatus::waitingForApproval || display == RunDisplayStatus::awaitingUser;
}

bool isAgentAnswer(const ChatMessage &message)
{
    return message.role == QLatin1String("assistant") && !message.isIntermediate()
        && message.metadataText(QStringLiteral("type")) != QLatin1String("workspace_event_confirmation");
}

} // namespace quorell
