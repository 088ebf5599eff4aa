/*
 * Builds the forwarded event from scratch, so a field gets through only if code here copies it.
 * normalizedHermesEvent checks the raw event, starts an output object with name, run id and
 * timestamp, then adds the fields of that kind. Completed runs and approval requests go to helpers
 * that write into the same output object. The approval helper reads back the run id already stored
 * there, so the common fields must be set before the branches run.
 */
#include "localagent/hermes/HermesEventNormalization.h"
#include "localagent/hermes/HermesEventFields.h"

#include <QtCore/QJsonArray>

namespace quorell::HermesEventNormalization {

namespace {

// A text over its limit is cut, not refused, so an overlong run id still goes out, shortened.
constexpr qsizetype runIdLimit = 240;
constexpr qsizetype reasoningLimit = 2000;
constexpr qsizetype toolLimit = 160;
constexpr qsizetype statusLimit = 500;
constexpr qsizetype providerLimit = 80;
constexpr qsizetype modelLimit = 240;

// Built once on first use and returned by reference. Its limit also bounds the fallback id in
// addApprovalRequest.
const ApprovalField &approvalIdField()
{
    static const ApprovalField field{{QStringLiteral("approval_id")}, 240};
    return field;
}

// The value under key as a bounded text: only a string qualifies.
std::optional<QString> boundedString(const QJsonObject &object, const QString &key, qsizetype limit)
{
    // A missing key reads as an undefined value, which is no string either and gives nothing.
    const QJsonValue value = object.value(key);
    return value.isString() ? boundedText(value.toString(), limit) : std::nullopt;
}

// An absent text leaves its key out instead of writing null.
void insertWhenPresent(QJsonObject &output, const QString &key, const std::optional<QString> &text)
{
    if (text)
        output.insert(key, *text);
}

std::optional<QString> firstText(const QList<QJsonObject> &objects, const ApprovalField &field)
{
    return firstBoundedText(objects, field.keys, field.limit);
}

// Works on text that firstText has already cut, so the limit applies to the text before masking.
std::optional<QString> redacted(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(redactedSecrets(*text)) : std::nullopt;
}

// What a person reads about the approval: its description, and the
// command when the description does not already show it.
std::optional<QString> approvalDescription(const std::optional<QString> &description,
    const std::optional<QString> &command)
{
    // The description may be absent too; the caller then writes no "description" at all.
    if (!command)
        return description;
    const QString commandBlock = QStringLiteral("Command:\n") + *command;
    if (!description)
        return commandBlock;
    // With the command "make test", the description "Run make test" stays as it is, while "Check
    // the build" becomes "Check the build", a blank line, "Command:" and the command on its own
    // line. Both texts were masked before this comparison.
    if (description->contains(*command))
        return description;
    return *description + QStringLiteral("\n\n") + commandBlock;
}

// Completes an approval request with its answers, id, title, description
// and tool name, falling back to defaults that never count as detail.
void addApprovalRequest(QJsonObject &output, const QJsonObject &event)
{
    // The approval itself comes first in this list, so its own fields win over those of nested
    // objects. The command is found first because title, description and tool name all depend on
    // it.
    const QList<QJsonObject> objects = approvalDetailDictionaries(event);
    const std::optional<QString> command = redacted(firstText(objects, approvalCommandField()));

    const QStringList choices = approvalChoices(objects).value_or(QStringList{QStringLiteral("once"),
        QStringLiteral("session"), QStringLiteral("always"), QStringLiteral("deny")});
    // Both keys get the same list, whichever of them it was found under.
    output.insert(QStringLiteral("actions"), QJsonArray::fromStringList(choices));
    output.insert(QStringLiteral("choices"), QJsonArray::fromStringList(choices));

    std::optional<QString> approvalId = firstText(objects, approvalIdField());
    // The id falls back in steps: "approval_id" in any listed object, then the event's own "id",
    // where the number 42 becomes "42", then the run id, as in "approval:r1", and at last plain
    // "approval". The request thus has an id in every case.
    if (!approvalId)
        approvalId = boundedIdentifierText(event.value(QStringLiteral("id")), approvalIdField().limit);
    if (!approvalId) {
        const QJsonValue runId = output.value(QStringLiteral("run_id"));
        approvalId = runId.isString() ? QStringLiteral("approval:") + runId.toString() : QStringLiteral("approval");
    }
    output.insert(QStringLiteral("approval_id"), *approvalId);

    const QString defaultTitle =
        command ? QStringLiteral("Approve terminal command?") : QStringLiteral("Approve Hermes action?");
    output.insert(QStringLiteral("title"), redacted(firstText(objects, approvalTitleField())).value_or(defaultTitle));

    insertWhenPresent(output, QStringLiteral("description"),
        approvalDescription(redacted(firstText(objects, approvalDescriptionField())), command));

    const QString defaultToolName = command ? QStringLiteral("terminal") : QStringLiteral("tool");
    output.insert(QStringLiteral("tool_name"), firstText(objects, approvalToolNameField()).value_or(defaultToolName));
}

void addRunCompleted(QJsonObject &output, const QJsonObject &event)
{
    const QJsonValue usage = event.value(QStringLiteral("usage"));
    if (const std::optional<QJsonObject> counts = normalizedHermesUsage(usage))
        output.insert(QStringLiteral("usage"), *counts);

    // A "runtime" key on the event wins even when its value is null; the one inside usage is read
    // only when the key is missing. A usage that is no object converts to an empty one, so the
    // lookup then finds nothing.
    const QJsonValue runtime = event.contains(QStringLiteral("runtime"))
        ? event.value(QStringLiteral("runtime"))
        : usage.toObject().value(QStringLiteral("runtime"));
    if (!runtime.isObject())
        return;
    QJsonObject described;
    insertWhenPresent(described, QStringLiteral("provider"),
        boundedString(runtime.toObject(), QStringLiteral("provider"), providerLimit));
    insertWhenPresent(described, QStringLiteral("model"),
        boundedString(runtime.toObject(), QStringLiteral("model"), modelLimit));
    // An empty runtime object is not forwarded.
    if (!described.isEmpty())
        output.insert(QStringLiteral("runtime"), described);
}

} // namespace

std::optional<QJsonObject> normalizedHermesEvent(const QJsonObject &event, const QString &runId)
{
    // Comes before any field is read, so an event out of bounds costs no further work.
    if (!isBoundedJSONValue(event))
        return std::nullopt;
    const QJsonValue nameValue = event.value(QStringLiteral("event"));
    if (!nameValue.isString() || !isValidHermesEventName(nameValue.toString()))
        return std::nullopt;
    QString name = nameValue.toString();
    // Renamed before the output is built, so the branches below and the receiver meet one name for
    // both spellings.
    if (name == QLatin1StringView("approval.responded"))
        name = QStringLiteral("approval.resolved");

    QJsonObject output{{QStringLiteral("event"), name}};
    std::optional<QString> boundedRunId = boundedText(runId, runIdLimit);
    // A runId that is empty or only white space gives nothing above, and the event's own id is
    // used.
    if (!boundedRunId)
        boundedRunId = boundedString(event, QStringLiteral("run_id"), runIdLimit);
    insertWhenPresent(output, QStringLiteral("run_id"), boundedRunId);
    if (const std::optional<QJsonValue> timestamp = finiteNumber(event.value(QStringLiteral("timestamp"))))
        output.insert(QStringLiteral("timestamp"), *timestamp);

    // A valid name without a branch here still passes, but only with its name, run id and
    // timestamp: "run.failed" loses its other fields.
    if (name == QLatin1StringView("reasoning.available")) {
        insertWhenPresent(output, QStringLiteral("text"), boundedString(event, QStringLiteral("text"), reasoningLimit));
    } else if (name == QLatin1StringView("tool.started") || name == QLatin1StringView("tool.completed")) {
        insertWhenPresent(output, QStringLiteral("tool"), boundedString(event, QStringLiteral("tool"), toolLimit));
        const QJsonValue error = event.value(QStringLiteral("error"));
        // Only a Boolean is copied; an error given as text or object is dropped.
        if (name == QLatin1StringView("tool.completed") && error.isBool())
            output.insert(QStringLiteral("error"), error);
    } else if (name == QLatin1StringView("run.status")) {
        for (const QString &key : {QStringLiteral("status"), QStringLiteral("message")})
            insertWhenPresent(output, key, boundedString(event, key, statusLimit));
    } else if (name == QLatin1StringView("approval.resolved")) {
        insertWhenPresent(output, QStringLiteral("approval_id"),
            firstText(approvalDetailDictionaries(event), approvalIdField()));
    } else if (name == QLatin1StringView("run.completed")) {
        addRunCompleted(output, event);
    } else if (name == QLatin1StringView("approval.request")) {
        addApprovalRequest(output, event);
    }
    return output;
}

} // namespace quorell::HermesEventNormalization
