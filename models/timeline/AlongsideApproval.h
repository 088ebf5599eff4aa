#pragma once

#include "models/timeline/ApprovalCardViewModel.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <variant>

namespace quorell {

// Where an alongside approval comes from. A running turn's request: approve
// and deny are its "once" and "deny" answers.
struct AlongsideApprovalTurnSource
{
    QString threadId{};
    std::optional<ApprovalCardAction> approve{};
    std::optional<ApprovalCardAction> deny{};
    friend bool operator==(const AlongsideApprovalTurnSource &, const AlongsideApprovalTurnSource &) = default;
};

struct AlongsideApprovalMemoryProposalSource
{
    QString id{};
    friend bool operator==(const AlongsideApprovalMemoryProposalSource &,
        const AlongsideApprovalMemoryProposalSource &) = default;
};

struct AlongsideApprovalSlackDraftSource
{
    QString id{};
    friend bool operator==(const AlongsideApprovalSlackDraftSource &,
        const AlongsideApprovalSlackDraftSource &) = default;
};

struct AlongsideApprovalKeyQuestionSource
{
    QString id{};
    friend bool operator==(const AlongsideApprovalKeyQuestionSource &,
        const AlongsideApprovalKeyQuestionSource &) = default;
};

// One thing waiting for the person's answer beside a conversation: a turn's
// approval request, a memory proposal, a Slack reply draft or a key question,
// all shown and answered alike. Identified by id.
struct AlongsideApproval
{
    // What to answer, in this order.
    using Source = std::variant<AlongsideApprovalTurnSource, AlongsideApprovalMemoryProposalSource,
        AlongsideApprovalSlackDraftSource, AlongsideApprovalKeyQuestionSource>;

    // Unique across all sources ("memory:", "slack:", "key-question:" or
    // approval id + "#" + version).
    QString id{};
    // First label line: the thread title or place.
    QString threadTitle{};
    // Second label line: the wyrle name or detail.
    QString wyrleName{};
    QString question{};
    // A plan's full text when isPlan.
    std::optional<QString> summary{};
    std::optional<QString> toolName{};
    Source source{};
    // False: only a denial is possible.
    bool canApprove = false;
    // Named answers offered instead of approve and deny (key questions only).
    QStringList choices{};
    // A turn's answer actions, when its request has a kind.
    QList<ApprovalCardAction> answers{};
    bool isPlan = false;
    // The conversation it waits in, when it names one.
    std::optional<QString> threadId{};

    // What the record of an answer calls it: the question, or for a
    // non-plan the summary's first non-empty line unless that shows a command.
    QString recordSubject() const;
    // The answer that names a turn's approval (its turn and version): deny,
    // else approve, else the first answer; none for other sources.
    std::optional<ApprovalCardAction> referenceAction() const;

    friend bool operator==(const AlongsideApproval &, const AlongsideApproval &) = default;
};

} // namespace quorell
