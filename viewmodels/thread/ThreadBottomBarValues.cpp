/*
 * Derives display and lookup values for a thread's bottom bar from the arguments alone, keeping no
 * state between calls.
 */
#include "viewmodels/thread/ThreadBottomBarValues.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "models/text/AgentMarkupSanitizer.h"

namespace quorell::ThreadBottomBarValues {

namespace {

constexpr qsizetype replyPreviewLimit = 100;

} // namespace

std::optional<QString> replyPreview(const std::optional<ChatMessage> &replyingTo)
{
    if (!replyingTo)
        return std::nullopt;
    // Markup goes first so that it neither uses up the length limit nor keeps an otherwise blank
    // message from reaching the fallback word.
    QString line = sanitizeAgentMarkup(replyingTo->content, false);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = text::trimWhitespaceAndNewlines(line);
    if (line.isEmpty())
        return QStringLiteral("message");
    // Counting graphemes keeps the cut from splitting an emoji or accented letter. Exactly 100
    // pass unchanged; 101 become the first 100 plus the ellipsis.
    if (text::graphemeCount(line) > replyPreviewLimit)
        return text::truncatedToGraphemes(line, replyPreviewLimit) + QStringLiteral("…");
    return line;
}

QList<WyrleMember> mentionableMembers(const Wyrle &wyrle, const QList<WyrleMember> &otherMembers)
{
    return wyrle.wyrleType == WyrleType::shared ? otherMembers : QList<WyrleMember>{};
}

std::optional<QString> steerPromptTurnId(bool showSteerPrompt, const std::optional<QString> &pendingTurnId)
{
    return showSteerPrompt ? pendingTurnId : std::nullopt;
}

QString draftKey(const QString &threadId)
{
    return QStringLiteral("thread:") + threadId;
}

} // namespace quorell::ThreadBottomBarValues
