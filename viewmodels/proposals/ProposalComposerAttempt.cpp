/*
 * Keeps one idempotency key for as long as the wyrle and the request stay equal to those of the
 * last call.
 */
#include "viewmodels/proposals/ProposalComposerAttempt.h"

#include "base/text/UUID.h"

namespace quorell {

QString ProposalComposerAttempt::key(const QString &forWyrleId, const SharedProposalsAPI::CreateRequest &forRequest)
{
    // Both optionals start empty, so the first call never matches and makes a key.
    if (wyrleId == forWyrleId && request == forRequest)
        return idempotencyKey;
    wyrleId = forWyrleId;
    request = forRequest;
    idempotencyKey = freshKey();
    return idempotencyKey;
}

QString ProposalComposerAttempt::freshKey()
{
    return text::newUuid(text::LetterCase::lower);
}

} // namespace quorell
