/*
 * Finds what an approval request says about the action to approve, wherever in the payload it
 * stands. approvalDetailDictionaries lists the payload and its nested objects, outer ones first;
 * firstBoundedText and approvalChoices then search that list in order. The field functions pair
 * the keys to try with a length limit, and the filters turn down texts that say nothing specific.
 * presentableApprovalPayload rests on all of this to decide whether a payload can be shown.
 */
#include "localagent/hermes/HermesEventNormalization.h"
#include "localagent/hermes/HermesEventFields.h"

#include "base/text/Whitespace.h"

#include <QtCore/QJsonArray>
#include <QtCore/QQueue>

#include <functional>

namespace quorell::HermesEventNormalization {

namespace {

// Once this many objects are listed, no further object is looked into.
constexpr qsizetype detailObjectLimit = 16;
// Longest text kept of one answer; longer ones are cut, not dropped.
constexpr qsizetype choiceLimit = 80;

// The order matters: objects are listed in it, and the first usable text or list of answers wins.
const QStringList &detailKeys()
{
    static const QStringList keys = {
        QStringLiteral("payload"),
        QStringLiteral("request"),
        QStringLiteral("approval"),
        QStringLiteral("approval_request"),
        QStringLiteral("details"),
        QStringLiteral("tool_call"),
        QStringLiteral("tool"),
        QStringLiteral("action"),
        QStringLiteral("input"),
        QStringLiteral("args"),
        QStringLiteral("arguments"),
    };
    return keys;
}

// The phrases that the server (or our own defaults) use when they say
// nothing about what will be done.
const QStringList &genericApprovalPhrases()
{
    static const QStringList phrases = {
        QStringLiteral("approve hermes action"),
        QStringLiteral("approve terminal command"),
        QStringLiteral("approval required"),
        QStringLiteral("hermes is waiting for approval"),
        QStringLiteral("waiting for approval"),
    };
    return phrases;
}

// The space is included so that "required !" is cut back to "required" in one pass.
bool isTrailingPhraseCharacter(QChar c)
{
    return QStringView(u".!?\u2026:;, ").contains(c);
}

// The texts of a list of answers; nothing when it holds a container.
std::optional<QStringList> choiceTexts(const QJsonArray &array)
{
    QStringList choices;
    for (const QJsonValue &element : array) {
        if (element.isObject() || element.isArray())
            return std::nullopt;
        // A null gives no text and is skipped; the other answers still count.
        const std::optional<QString> text = scalarText(element);
        if (!text)
            continue;
        if (std::optional<QString> choice = boundedText(*text, choiceLimit))
            choices.append(std::move(*choice));
    }
    return choices;
}

} // namespace

// Keys stand in order of preference: within one object "command" wins over "cmd".
const ApprovalField &approvalCommandField()
{
    static const ApprovalField field{{QStringLiteral("command"), QStringLiteral("cmd"),
                                         QStringLiteral("shell_command")},
        1000};
    return field;
}

const ApprovalField &approvalDescriptionField()
{
    static const ApprovalField field{{QStringLiteral("description"), QStringLiteral("preview"),
                                         QStringLiteral("message")},
        2000};
    return field;
}

// "tool" may hold an object instead of a name. It then gives no text here and the search goes on
// to "name", while the object itself is searched as a nested one.
const ApprovalField &approvalToolNameField()
{
    static const ApprovalField field{{QStringLiteral("tool_name"), QStringLiteral("tool"), QStringLiteral("name"),
                                         QStringLiteral("toolName")},
        160};
    return field;
}

const ApprovalField &approvalTitleField()
{
    static const ApprovalField field{{QStringLiteral("title"), QStringLiteral("summary")}, 240};
    return field;
}

// Walks breadth first, so shallower objects come before deeper ones. The limit is tested before an
// object is looked into, not at each append, so the list can pass 16: with 15 listed, one more
// object can still add up to 11.
QList<QJsonObject> approvalDetailDictionaries(const QJsonObject &approval)
{
    QList<QJsonObject> objects{approval};
    QQueue<QJsonObject> queue;
    queue.enqueue(approval);
    while (!queue.isEmpty() && objects.size() < detailObjectLimit) {
        const QJsonObject next = queue.dequeue();
        for (const QString &key : detailKeys()) {
            const QJsonValue value = next.value(key);
            if (!value.isObject())
                continue;
            objects.append(value.toObject());
            queue.enqueue(value.toObject());
        }
    }
    return objects;
}

// Goes through all keys of one object before the next object, so an outer "cmd" beats a nested
// "command". The filter sees the text already trimmed and cut, and a text it refuses does not end
// the search. An empty filter accepts every text.
std::optional<QString> firstBoundedText(const QList<QJsonObject> &objects, const QStringList &keys, qsizetype limit,
    const std::function<bool(const QString &)> &filter)
{
    for (const QJsonObject &object : objects) {
        for (const QString &key : keys) {
            const std::optional<QString> text = scalarText(object.value(key));
            if (!text)
                continue;
            const std::optional<QString> bounded = boundedText(*text, limit);
            if (bounded && (!filter || filter(*bounded)))
                return bounded;
        }
    }
    return std::nullopt;
}

// An empty list, or one holding an object or array, does not end the search; the next key or
// object may still give answers.
std::optional<QStringList> approvalChoices(const QList<QJsonObject> &objects)
{
    for (const QJsonObject &object : objects) {
        for (const QString &key : {QStringLiteral("actions"), QStringLiteral("choices")}) {
            const QJsonValue value = object.value(key);
            if (!value.isArray())
                continue;
            const std::optional<QStringList> choices = choiceTexts(value.toArray());
            if (choices && !choices->isEmpty())
                return choices;
        }
    }
    return std::nullopt;
}

// Brings differently written phrases to the one form genericApprovalPhrases uses: "Approval
// Required!?" becomes "approval required". Text made up only of trailing characters becomes empty.
QString normalizedApprovalPhrase(const QString &text)
{
    QString phrase = text::collapsedWhitespace(text.toLower());
    qsizetype end = phrase.size();
    while (end > 0 && isTrailingPhraseCharacter(phrase[end - 1]))
        --end;
    phrase.truncate(end);
    return phrase;
}

bool isSpecificApprovalText(const QString &text)
{
    const QString phrase = normalizedApprovalPhrase(text);
    return !phrase.isEmpty() && !genericApprovalPhrases().contains(phrase);
}

// Blank text would pass here; firstBoundedText has dropped it before this filter is asked.
bool isSpecificToolName(const QString &text)
{
    return text::trimWhitespaceAndNewlines(text).toLower() != QLatin1StringView("tool");
}

// One specific text in any of the four fields is enough. The command needs no filter: any
// non-blank command tells what will be done.
bool hasPresentableApprovalDetail(const QJsonObject &approval)
{
    const QList<QJsonObject> objects = approvalDetailDictionaries(approval);
    const auto found = [&](const ApprovalField &field, const std::function<bool(const QString &)> &filter) {
        return firstBoundedText(objects, field.keys, field.limit, filter).has_value();
    };
    return found(approvalCommandField(), {}) || found(approvalDescriptionField(), isSpecificApprovalText)
        || found(approvalToolNameField(), isSpecificToolName) || found(approvalTitleField(), isSpecificApprovalText);
}

// A payload without detail is held back while the approval still waits. Once it waits no longer,
// it is passed on with its top-level answer lists emptied, since there is nothing left to answer.
std::optional<QJsonObject> presentableApprovalPayload(const QJsonObject &payload, bool waitsNoLonger)
{
    if (hasPresentableApprovalDetail(payload))
        return payload;
    if (!waitsNoLonger)
        return std::nullopt;
    QJsonObject bare = payload;
    bare.insert(QStringLiteral("actions"), QJsonArray());
    bare.insert(QStringLiteral("choices"), QJsonArray());
    return bare;
}

} // namespace quorell::HermesEventNormalization
