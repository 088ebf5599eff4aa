/*
 * Keeps drafts and sent messages from undoing each other. composerDidSend queues a send with its
 * typing time, sentStamp takes the oldest one to stamp a turn, and a failed send is withdrawn by
 * its ticket. hold sets a key aside while its text becomes a thread's first message,
 * recordWyrleClear ties that thread to the key, and completeHold or cancelHold ends the hold,
 * given the time that hold returned.
 */
#include "services/drafts/DraftSync.h"

#include "base/time/Clock.h"

namespace quorell {

std::optional<DraftSync::SendTicket> DraftSync::composerDidSend(const QString &key, const QString &text)
{
    const std::optional<DraftTarget> target = DraftTarget::fromKey(key);
    if (!target || target->kind() != DraftTarget::Kind::thread)
        return std::nullopt;
    KeyState state = stateOf(key);
    // settleReply counts a refused write of this same text as settled, so a sent text is not
    // written again as a draft.
    state.justSent = text;
    store(key, state);
    const SendTicket ticket = ++m_lastSendTicket;
    // The last typing time dates the text being sent; the present time stands in if none is known.
    m_composerSends[target->id()].append({ticket, state.lastTypedAt.value_or(m_clock.now())});
    return ticket;
}

void DraftSync::composerSendFailed(const QString &key, const QString &text, SendTicket ticket)
{
    const std::optional<DraftTarget> target = DraftTarget::fromKey(key);
    if (!target || target->kind() != DraftTarget::Kind::thread)
        return;
    if (const auto sends = m_composerSends.find(target->id()); sends != m_composerSends.end()) {
        sends->removeIf([ticket](const ComposerSend &send) { return send.ticket == ticket; });
        if (sends->isEmpty())
            m_composerSends.erase(sends);
    }
    if (!m_states.contains(key))
        return;
    KeyState state = stateOf(key);
    if (state.justSent == text) {
        // A later refusal of this text would otherwise be taken as settled.
        state.justSent.reset();
        store(key, state);
    }
}

DraftsAPI::SentStamp DraftSync::sentStamp(const QString &threadId)
{
    DraftsAPI::SentStamp stamp;
    if (const auto sends = m_composerSends.find(threadId); sends != m_composerSends.end() && !sends->isEmpty()) {
        // Taking the entry uses it up: with two sends queued, the first call stamps the earlier
        // one and the next call the later.
        stamp.draftTypedAt = sends->takeFirst().typedAt;
        if (sends->isEmpty())
            m_composerSends.erase(sends);
    }
    // A turn that no composer send started leaves the stored draft alone.
    stamp.keepDraft = !stamp.draftTypedAt;
    stamp.wyrleClear = pendingWyrleClear(threadId);
    stamp.clientNow = m_clock.now();
    return stamp;
}

std::optional<DraftsAPI::SentStamp::WyrleClear> DraftSync::pendingWyrleClear(const QString &threadId) const
{
    const auto clear = m_wyrleClears.constFind(threadId);
    if (clear == m_wyrleClears.cend())
        return std::nullopt;
    return DraftsAPI::SentStamp::WyrleClear{clear->wyrleId, clear->startedAt};
}

QDateTime DraftSync::hold(const QString &key)
{
    const QDateTime heldAt = m_clock.now();
    if (!DraftTarget::fromKey(key))
        return heldAt;
    KeyState state = stateOf(key);
    state.heldSince = heldAt;
    // Makes textDidChange skip the empty text that the composer reports once the hold has emptied
    // it.
    state.swallowsEmpty = true;
    state.pendingText.reset();
    state.editedAt.reset();
    // A fetch already running becomes stale, so it cannot put the held text back.
    ++state.revision;
    store(key, state);
    removeConflict(key);
    removeNote(key);
    return heldAt;
}

void DraftSync::recordWyrleClear(const QString &threadId, const QString &key, const QDateTime &heldAt)
{
    const std::optional<DraftTarget> target = DraftTarget::fromKey(key);
    if (!target || target->kind() != DraftTarget::Kind::wyrle)
        return;
    m_wyrleClears.insert(threadId, WyrleClear{key, target->id(), heldAt});
}

void DraftSync::completeHold(const QString &key, const QDateTime &heldAt)
{
    if (!m_states.contains(key))
        return;
    KeyState state = stateOf(key);
    // The time identifies the hold: if the key was held again at 10:05, completing the hold of
    // 10:01 leaves the newer one in place.
    if (state.heldSince == heldAt)
        state.heldSince.reset();
    // The base typed before the hold became the thread's first message.
    if (state.synced && state.synced->typedAt <= heldAt) {
        state.synced.reset();
        ++state.revision;
    }
    store(key, state);
}

void DraftSync::cancelHold(const QString &key, const QDateTime &heldAt)
{
    // The map is keyed by thread, which the caller does not pass, so entries are found by the
    // draft key they carry.
    m_wyrleClears.removeIf([&key](const auto &entry) { return entry.value().key == key; });
    if (!m_states.contains(key))
        return;
    KeyState state = stateOf(key);
    if (state.heldSince == heldAt) {
        state.heldSince.reset();
        store(key, state);
    }
}

} // namespace quorell
