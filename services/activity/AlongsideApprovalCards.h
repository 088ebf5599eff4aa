#pragma once

#include "models/timeline/AlongsideApproval.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ApprovalCardViewModel;
struct KeyQuestion;
struct MemoryProposal;
struct SlackDraft;

// The approval cards of the four things that wait for the person's answer.
// The two label texts are the caller's: the thread title or place, and the
// wyrle's name or detail.

// A running turn's pending request; none when it offers nothing to answer,
// or, without a kind, no denial or no plain approval beside it.
std::optional<AlongsideApproval> alongsideApproval(const ApprovalCardViewModel &card, const QString &threadId,
    const QString &threadTitle, const QString &wyrleName);
AlongsideApproval alongsideApproval(const MemoryProposal &proposal, const QString &threadTitle,
    const QString &wyrleName);
AlongsideApproval alongsideApproval(const SlackDraft &draft, const QString &threadTitle, const QString &wyrleName);
AlongsideApproval alongsideApproval(const KeyQuestion &question, const QString &threadTitle, const QString &wyrleName);

} // namespace quorell
