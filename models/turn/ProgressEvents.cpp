#include "models/turn/ProgressEvents.h"

#include "base/text/Whitespace.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/text/AgentMarkupSanitizer.h"

#include <QtCore/QTextBoundaryFinder>

namespace quorell {

namespace {

// Whether text begins with prefix as a sequence of characters: a prefix that
// ends inside a character of text (a base letter before its accent) is none.
bool hasCharacterPrefix(const QString &text, const QString &prefix)
{
    if (!text.startsWith(prefix))
        return false;
    if (prefix.isEmpty() || prefix.size() == text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(prefix.size());
    return finder.isAtBoundary();
}

bool isBlankUnit(QChar c)
{
    return text::isWhitespaceOrNewline(c.unicode());
}

// What is new in current beyond previous, cleaned; empty when nothing shows.
// whole is set when current does not extend previous.
QString addedText(const QString &previous, const QString &current, bool &whole)
{
    whole = !hasCharacterPrefix(current, previous);
    return cleanedPiece(whole ? current : current.mid(previous.size()));
}

} // namespace

QString cleanedPiece(const QString &piece)
{
    const QString cleaned = sanitizeAgentMarkup(piece, false);
    if (cleaned.isEmpty())
        return {};
    qsizetype start = 0;
    while (start < piece.size() && isBlankUnit(piece.at(start)))
        ++start;
    qsizetype end = piece.size();
    while (end > start && isBlankUnit(piece.at(end - 1)))
        --end;
    return piece.first(start) + cleaned + piece.sliced(end);
}

QList<TurnProgressEvent> progressEvents(const TurnStateInner *previous, const TurnStateInner &current)
{
    static const TurnStateInner empty;
    const TurnStateInner &old = previous ? *previous : empty;
    QList<TurnProgressEvent> events;

    if (old.answer != current.answer) {
        bool rewritten = false;
        const QString added = addedText(old.answer, current.answer, rewritten);
        if (rewritten)
            events.append(progress::AnswerReset{});
        if (!added.isEmpty())
            events.append(progress::AnswerDelta{added});
    }

    // Planning has no reset: a rewrite is shown as the whole new text.
    if (old.scratchpad != current.scratchpad) {
        bool rewritten = false;
        const QString added = addedText(old.scratchpad, current.scratchpad, rewritten);
        if (!added.isEmpty())
            events.append(progress::PlanningDelta{added});
    }

    for (auto it = current.toolsInProgress.cbegin(); it != current.toolsInProgress.cend(); ++it) {
        if (!old.toolsInProgress.contains(it.key()))
            events.append(progress::ToolStarted{.tool = it.key()});
    }

    if (!previous || old.tasks != current.tasks)
        events.append(progress::TasksUpdated{current.tasks});
    return events;
}

} // namespace quorell
