/*
 * Decides what a draft fetched from the server means for the text in the composer, from the last
 * synced base and the typing times, and returns a verdict that the caller must carry out.
 */
#include "services/drafts/DraftSync.h"

namespace quorell {

DraftApplication DraftSync::classify(const QString &text, const std::optional<SyncedDraft> &synced,
    const std::optional<QDateTime> &edited, const std::optional<RemoteDraft> &remote)
{
    const QString base = synced ? synced->text : QString();
    const bool clean = text == base;
    if (!remote) {
        if (clean && synced)
            return text.isEmpty() ? DraftApplication::nothing() : DraftApplication::clear();
        return DraftApplication::nothing();
    }
    if (remote->text == text)
        return DraftApplication::inSync();
    if (synced && remote->typedAt <= synced->typedAt)
        return DraftApplication::nothing();
    if (clean)
        return DraftApplication::fill(*remote);
    // An absent time counts as the distant past.
    std::optional<QDateTime> later = synced ? std::optional<QDateTime>(synced->typedAt) : std::nullopt;
    if (edited && (!later || *edited > *later))
        later = edited;
    // With a base typed at 10:00 and an edit at 10:05, a differing remote draft of 10:03 changes
    // nothing, while one of 10:07 is a conflict.
    if (!later || remote->typedAt > *later)
        return text.isEmpty() ? DraftApplication::fill(*remote) : DraftApplication::conflict(*remote);
    return DraftApplication::nothing();
}

} // namespace quorell
