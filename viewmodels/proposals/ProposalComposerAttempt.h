#pragma once

#include "api/proposals/SharedProposalsAPI.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The idempotency key of a proposal's creation and what it was last sent
// for: a repeat of the same request to the same wyrle (after a failure)
// carries the same key, so the backend can tell it from a new proposal.
struct ProposalComposerAttempt
{
    std::optional<QString> wyrleId{};
    std::optional<SharedProposalsAPI::CreateRequest> request{};
    // A lower-case random UUID; the first one is always replaced at the
    // first send.
    QString idempotencyKey = freshKey();

    // The key to send request to wyrleId with: the kept one for an unchanged
    // repeat, else a new one, kept with what it is for.
    QString key(const QString &forWyrleId, const SharedProposalsAPI::CreateRequest &forRequest);

    static QString freshKey();

    friend bool operator==(const ProposalComposerAttempt &, const ProposalComposerAttempt &) = default;
};

} // namespace quorell
