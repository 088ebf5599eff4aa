/*
 * Restarts key verification when the Firebase session id changes, and swaps the composer drafts
 * along with it.
 */
#include "services/appstate/AppState.h"

#include "base/text/Whitespace.h"

namespace quorell {

namespace {

bool isNotChecked(const KeyVerificationStatus &status)
{
    return status.caseAs<keyverification::NotChecked>() != nullptr;
}

} // namespace

void AppState::handleFirebaseSessionChange(const std::optional<QString> &sessionId)
{
    const std::optional<QString> normalized = text::trimmedNonEmpty(sessionId);
    const std::optional<QString> &bound = m_keyCheck.keyVerificationFirebaseSessionID();
    // The same id again, spaces aside, must not restart a check or drop drafts.
    if (normalized && normalized == bound)
        return;
    if (!normalized && !bound) {
        // Still nobody: only a status left over needs clearing; drafts stay.
        if (isNotChecked(m_keyCheck.keyVerificationStatus()))
            return;
        m_keyCheck.resetKeyVerification(std::nullopt);
        m_keyCheck.startAutomaticKeyVerification(std::nullopt);
        return;
    }
    m_keyCheck.resetKeyVerification(normalized);
    // Drop, then take back: the second inserts drafts set aside for this user, which the first
    // would erase.
    dropComposerDrafts();
    takeBackComposerDrafts(normalized);
    m_keyCheck.startAutomaticKeyVerification(normalized);
}

void AppState::dropComposerDrafts()
{
    m_composerDrafts.clear();
    ++m_composerDraftGeneration;
    m_notifier.notify(Field::draftThreadIds);
}

} // namespace quorell
