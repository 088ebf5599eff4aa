/*
 * Converts key questions, their answers and the results to or from JSON, and sorts an answer into
 * approved, denied or answered. The question shares one field list for both directions; an answer
 * is only written and a result only read.
 */
#include "models/workspace/KeyQuestion.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/KeyQuestionFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/activity/AlongsideApprovalsOutcome.h"

namespace quorell {

KeyQuestion KeyQuestion::fromJson(const json::Reader &r)
{
    return json::readFields<KeyQuestion>(r);
}
QJsonObject KeyQuestion::toJson() const
{
    return json::writeFields(*this);
}

AlongsideApprovalsOutcome KeyQuestion::answerOutcome(const std::optional<QString> &choice,
    const std::optional<QString> &text) const
{
    using Kind = AlongsideApprovalsOutcome::Kind;
    const QString approve = QStringLiteral("Approve");
    const QString deny = QStringLiteral("Deny");
    // Only the exact pair Approve, Deny in this order counts as an approval. A third choice, the
    // reverse order or a present text, even an empty one, makes the outcome answered.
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
    // A question without a key and a key without a label are treated alike.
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
