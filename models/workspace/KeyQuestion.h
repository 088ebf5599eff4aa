#pragma once

#include "models/memory/MemoryProposalAccessKey.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}
struct AlongsideApprovalsOutcome;

// A question an agent put to the signed-in user through one of the user's
// workspace access keys (a "person request" on the wire).
struct KeyQuestion
{
    QString id{};
    QString wyrleId{};
    QString threadId{};
    QString question{};
    // Required on the wire; empty when the question takes a free answer only.
    QStringList choices{};
    std::optional<QString> context{};
    std::optional<MemoryProposalAccessKey> viaKey{};
    std::optional<QString> agentName{};

    static auto jsonFields(); // KeyQuestionFields.h
    static KeyQuestion fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // approved / denied only for a plain "Approve", "Deny" question answered
    // by one of those choices without text; answered otherwise.
    AlongsideApprovalsOutcome answerOutcome(const std::optional<QString> &choice,
        const std::optional<QString> &text) const;
    // The key the question came through, as accessKeyDisplayName shows it.
    QString viaKeyDisplayName() const;

    friend bool operator==(const KeyQuestion &, const KeyQuestion &) = default;
};

// The answer body; absent members are left out.
struct KeyQuestionAnswer
{
    std::optional<QString> choice{};
    std::optional<QString> text{};

    QJsonObject toJson() const;

    friend bool operator==(const KeyQuestionAnswer &, const KeyQuestionAnswer &) = default;
};

struct KeyQuestionAnswerResult
{
    QString status{};

    static KeyQuestionAnswerResult fromJson(const json::Reader &r);

    friend bool operator==(const KeyQuestionAnswerResult &, const KeyQuestionAnswerResult &) = default;
};

} // namespace quorell
