/*
 * Picks the one line that tells what an agent is doing, by trying sources in a fixed order until
 * one yields text. Both public entry points pack their state into OperationInputs and call the
 * same private operationText; only currentOperationText passes tools in progress. Each helper
 * returns nothing when its source is blank or says too little, and that is what lets the next
 * source speak. Text taken from commands, messages, tasks or planning goes through
 * redactedForDisplay before it is shown.
 */
#include "models/turn/CurrentOperation.h"

#include "base/text/Whitespace.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/common/AnyCodable.h"
#include "base/text/StringOrder.h"
#include "models/common/StatusWord.h"
#include "models/turn/DisplayRedaction.h"
#include "models/turn/TurnRendererState.h"

#include <algorithm>

namespace quorell {

namespace {

// The fields both entry points read, so that one set of rules serves both.
struct OperationInputs
{
    bool hasApprovalRequest{false};
    // These members refer into the caller's state, so the inputs must not outlive it; both callers
    // use them within a single call.
    const std::optional<QString> &clarificationQuestion;
    const std::optional<QString> &runStatusMessage;
    const QList<HermesRunTimelineEvent> &debugTimeline;
    const QString &answer;
    const QList<AgentTask> &tasks;
    const QString &planning;
    const QString &status;
};

std::optional<QString> operationText(const OperationInputs &in, const QMap<QString, AnyCodable> *toolsInProgress)
{
    // An approval request hides everything else, a running tool included.
    if (in.hasApprovalRequest)
        return QStringLiteral("Waiting for approval");
    if (in.clarificationQuestion) {
        const QString question = text::trimWhitespaceAndNewlines(*in.clarificationQuestion);
        // A blank question does not count and the later sources are tried. The limit of 96 covers
        // the question alone, the prefix comes on top: a question of 120 characters is cut to at
        // most 95 and an ellipsis.
        if (!question.isEmpty())
            return QStringLiteral("Needs response: ") + redactedForDisplay(question, 96);
    }
    // Null for a renderer state. An empty map yields no text either, so both fall through to the
    // run message.
    if (toolsInProgress) {
        if (auto text = toolOperationText(*toolsInProgress))
            return text;
    }
    if (auto text = meaningfulRunMessage(in.runStatusMessage, 96))
        return text;
    if (auto text = latestTimelineMessage(in.debugTimeline))
        return text;
    // Once the answer has visible text, it outranks open tasks and planning.
    if (!text::isBlank(in.answer))
        return QStringLiteral("Finalizing response");
    if (auto text = workingOnTaskText(in.tasks))
        return text;
    if (auto text = thinkingLineText(in.planning))
        return text;
    // The status word comes last, so it shows only while nothing else is known of the run.
    if (isOneOfWords(normalizedRunStatusWord(in.status), {"starting", "connecting", "sending"}))
        return QStringLiteral("Waiting for run confirmation…");
    return std::nullopt;
}

bool isGenericEdge(char32_t c)
{
    return text::isWhitespaceOrNewline(c) || c == U'.' || c == U'…' || c == U'!';
}

// The strings of a list, trimmed, empty ones dropped, joined with blanks.
std::optional<QString> joinedStrings(const AnyCodable::Array &values)
{
    QStringList parts;
    for (const AnyCodable &value : values) {
        // Values that are not strings are skipped, not converted: "ls", 5 and " -l " give "ls -l".
        if (const QString *string = std::get_if<QString>(&value.value)) {
            const QString trimmed = text::trimWhitespaceAndNewlines(*string);
            if (!trimmed.isEmpty())
                parts.append(trimmed);
        }
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char(' '));
}

bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(),
        [&text](const char *word) { return text.contains(QLatin1String(word)); });
}

} // namespace

const QSet<QString> &genericProgressPhrases()
{
    // Entries must be lower case and free of edge blanks, dots and exclamation marks, because
    // isGenericProgressPhrase looks them up in that form; any other spelling would never match.
    static const QSet<QString> phrases = {
        QStringLiteral("hermes is running"),
        QStringLiteral("the agent is working"),
        QStringLiteral("agent is working"),
        QStringLiteral("working on this"),
        QStringLiteral("thinking through your request"),
        QStringLiteral("waiting for first tool update"),
    };
    return phrases;
}

bool isGenericProgressPhrase(QStringView message)
{
    // Every edge character lies in the BMP, so trimming by code unit is exact.
    while (!message.isEmpty() && isGenericEdge(message.front().unicode()))
        message = message.mid(1);
    while (!message.isEmpty() && isGenericEdge(message.back().unicode()))
        message.chop(1);
    // The whole message must be a listed phrase: "Working on this…" is generic, "Working on this
    // file" is not.
    return genericProgressPhrases().contains(message.toString().toLower());
}

std::optional<QString> currentOperationText(const TurnStateInner &state, const QString &status)
{
    const OperationInputs inputs{
        .hasApprovalRequest = state.approvalRequest.has_value(),
        .clarificationQuestion = state.clarificationQuestion,
        .runStatusMessage = state.runStatusMessage,
        .debugTimeline = state.debugTimeline,
        .answer = state.answer,
        .tasks = state.tasks,
        .planning = state.scratchpad,
        .status = status,
    };
    return operationText(inputs, &state.toolsInProgress);
}

std::optional<QString> operationText(const TurnRendererState &state)
{
    const OperationInputs inputs{
        .hasApprovalRequest = state.approvalRequest.has_value(),
        .clarificationQuestion = state.clarificationQuestion,
        .runStatusMessage = state.runStatusMessage,
        .debugTimeline = state.debugTimeline,
        .answer = state.answer,
        .tasks = state.tasks,
        .planning = state.planning,
        .status = state.status,
    };
    // The null pointer selects the two-argument operationText above and stands for no tool in
    // progress.
    return operationText(inputs, nullptr);
}

std::optional<QString> toolOperationText(const QMap<QString, AnyCodable> &toolsInProgress)
{
    // Needed before the scan, which reads the first entry's key.
    if (toolsInProgress.isEmpty())
        return std::nullopt;
    // The map is sorted by QString's own comparison, so its first entry need not be the smallest
    // under standardLess; hence the full scan.
    auto smallest = toolsInProgress.cbegin();
    for (auto it = toolsInProgress.cbegin(); it != toolsInProgress.cend(); ++it) {
        if (text::standardLess(it.key(), smallest.key()))
            smallest = it;
    }
    const QString &name = smallest.key();
    const AnyCodable *details = &smallest.value();
    // Lower-cased because containsAny is case-sensitive. usingToolText below still gets the name
    // as it was given.
    const QString key = text::trimWhitespaceAndNewlines(name).toLower();

    // These are substring tests and the first hit wins, so their order matters: "search_files"
    // contains both "search" and "file" and is reported as a search, not as reading a file.
    if (containsAny(key, {"terminal", "shell", "bash"})) {
        if (const auto command = toolArgumentText(details,
                {QStringLiteral("command"), QStringLiteral("cmd"), QStringLiteral("shell_command"),
                    QStringLiteral("argv"), QStringLiteral("args")}))
            return QStringLiteral("Running shell command: ") + redactedForDisplay(*command, 96);
        return QStringLiteral("Running shell command");
    }
    if (containsAny(key, {"search", "grep", "find"})) {
        if (const auto query = toolArgumentText(details,
                {QStringLiteral("query"), QStringLiteral("pattern"), QStringLiteral("path"), QStringLiteral("file")}))
            return QStringLiteral("Searching files: ") + redactedForDisplay(*query, 72);
        return QStringLiteral("Searching files");
    }
    if (containsAny(key, {"read", "file"})) {
        if (const auto path =
                toolArgumentText(details, {QStringLiteral("path"), QStringLiteral("file"), QStringLiteral("filename")}))
            return QStringLiteral("Reading file: ") + redactedForDisplay(*path, 72);
        return QStringLiteral("Reading file");
    }
    if (key.contains(QLatin1String("browser")))
        return QStringLiteral("Using browser");
    if (key.contains(QLatin1String("web")))
        return QStringLiteral("Searching web");
    return usingToolText(name);
}

std::optional<QString> toolArgumentText(const AnyCodable *details, const QStringList &keys)
{
    if (!details)
        return std::nullopt;
    // When the details are a bare string or list, keys plays no part.
    if (const QString *string = std::get_if<QString>(&details->value))
        return text::trimmedNonEmpty(*string);
    if (const AnyCodable::Array *list = std::get_if<AnyCodable::Array>(&details->value))
        return joinedStrings(*list);
    if (const AnyCodable::Object *object = std::get_if<AnyCodable::Object>(&details->value)) {
        // Keys are tried in the caller's order, not the object's: with both "args" and "command"
        // present, a shell tool shows "command". A value that is neither string nor list is passed
        // over.
        for (const QString &key : keys) {
            const auto found = object->constFind(key);
            if (found == object->cend())
                continue;
            // A string ends the search even when blank; an empty list does not.
            if (const QString *string = std::get_if<QString>(&found->value))
                return text::trimmedNonEmpty(*string);
            if (const AnyCodable::Array *list = std::get_if<AnyCodable::Array>(&found->value)) {
                if (auto joined = joinedStrings(*list))
                    return joined;
            }
        }
    }
    return std::nullopt;
}

QString usingToolText(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Using a tool");
    QString cleaned = text::trimWhitespaceAndNewlines(name);
    cleaned.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    // Reached by a name of blanks alone, which passes the empty test above.
    if (cleaned.isEmpty())
        return QStringLiteral("Using tool: agent runtime");
    // Dropping empty parts closes up doubled separators: "make__image-set" becomes "make image
    // set".
    return QStringLiteral("Using tool: ") + cleaned.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

std::optional<QString> meaningfulRunMessage(const std::optional<QString> &message, qsizetype limit)
{
    if (!message)
        return std::nullopt;
    const QString trimmed = text::trimWhitespaceAndNewlines(*message);
    // The generic test needs the full text, so it comes before redaction and shortening.
    if (trimmed.isEmpty() || isGenericProgressPhrase(trimmed))
        return std::nullopt;
    return redactedForDisplay(trimmed, limit);
}

std::optional<QString> latestTimelineMessage(const QList<HermesRunTimelineEvent> &events)
{
    // Walks from the end of the list and passes over blank and generic messages: "Compiling"
    // followed by "Agent is working" still gives "Compiling".
    for (auto it = events.crbegin(); it != events.crend(); ++it) {
        if (auto text = meaningfulRunMessage(it->message, 96))
            return text;
    }
    return std::nullopt;
}

std::optional<QString> workingOnTaskText(const QList<AgentTask> &tasks)
{
    // Only the first open task counts, even when its title is blank.
    const auto open = std::find_if(tasks.cbegin(), tasks.cend(), [](const AgentTask &t) { return !t.completed; });
    if (open == tasks.cend())
        return std::nullopt;
    const QString title = text::trimWhitespaceAndNewlines(open->title);
    if (title.isEmpty())
        return std::nullopt;
    return QStringLiteral("Working on: ") + redactedForDisplay(title, 72);
}

std::optional<QString> thinkingLineText(const QString &planning)
{
    const QStringList lines = text::splitLines(planning);
    // The last line with text wins: "Plan A", "Plan B" and a blank line give "Thinking: Plan B".
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = text::trimSpacesAndTabs(*it);
        if (!line.isEmpty())
            return QStringLiteral("Thinking: ") + redactedForDisplay(line, 72);
    }
    return std::nullopt;
}

} // namespace quorell
