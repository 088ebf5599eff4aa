#include "models/workspace/KeyQuestion.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/activity/AlongsideApprovalsOutcome.h"

namespace quorell {

KeyQuestion KeyQuestion::fromJson(const json::Reader &r)
{
    return KeyQuestion{
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .threadId = r.required<QString>("thread_id"),
        .question = r.required<QString>("question"),
        .choices = r.required<QStringList>("choices"),
        .context = r.optional<QString>("context"),
        .viaKey = r.optional<MemoryProposalAccessKey>("via_key"),
        .agentName = r.optional<QString>("agent_name"),
    };
}

QJsonObject KeyQuestion::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("wyrle_id", wyrleId);
    w.always("thread_id", threadId);
    w.always("question", question);
    w.always("choices", choices);
    w.whenPresent("context", context);
    w.whenPresent("via_key", viaKey);
    w.whenPresent("agent_name", agentName);
    return w.object();
}

AlongsideApprovalsOutcome KeyQuestion::answerOutcome(const std::optional<QString> &choice,
                                                     const std::optional<QString> &text) const
{
    using Kind = AlongsideApprovalsOutcome::Kind;
    const QString approve = QStringLiteral("Approve");
    const QString deny = QStringLiteral("Deny");
    if (choices == QStringList{approve, deny} && !text && choice) {
        if (*choice == approve)
            return {.kind = Kind::approved};
        if (*choice == deny)
            return {.kind = Kind::denied};
    }
    return {.kind = Kind::answered};
}

QString KeyQuestion::viaKeyDisplayName() const
{
    return accessKeyDisplayName(viaKey ? viaKey->label : std::nullopt);
}

QJsonObject KeyQuestionAnswer::toJson() const
{
    json::Writer w;
    w.whenPresent("choice", choice);
    w.whenPresent("text", text);
    return w.object();
}

KeyQuestionAnswerResult KeyQuestionAnswerResult::fromJson(const json::Reader &r)
{
    return {.status = r.required<QString>("status")};
}

} // namespace quorell
