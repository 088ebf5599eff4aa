/*
 * Takes one memory entry from the question to its removal. requestForget closes other work, starts
 * an analytics attempt and then either opens the inline confirmation or hands an entry of a saved
 * document to the document removal. cancelForget closes the confirmation, and confirmForget starts
 * runForget. They share the confirming ids, the attempts kept by entry id and the focus target,
 * while the model's forgettingIds tells whether a forget runs. Closing a confirmation is what
 * reports its attempt as cancelled, so the confirming ids change through setConfirmingIds.
 */
#include "viewmodels/memory/MemoryPagesViewState.h"

#include "base/async/GuardedAwait.h"
#include "base/async/CancellationError.h"
#include "models/memory/SavedDocument.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

void MemoryPagesViewState::requestForget(const Memory &entry, const std::optional<QString> &wyrleId)
{
    // Has to come before the new attempt is stored: it closes confirmations with no forget
    // running, and an attempt whose id is not confirming is reported as cancelled there. Asking
    // again about an entry already in question thus cancels the first attempt and starts another.
    if (!clearForEntryAction(entry))
        return;
    eraseFailure(entry.id);
    const FeatureAttempt attempt = m_work->dependencies.analytics.startFeatureAttempt(FeatureAction::memoryForget,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    if (entry.savedDocumentId && wyrleId) {
        // An entry of a saved document leaves only with its whole document.
        const std::optional<SavedDocument> document = savedDocument(entry, wyrleId);
        m_removal->ask(RemovingDocument{
            .id = *entry.savedDocumentId,
            .title = document ? std::optional<QString>(document->title) : std::nullopt,
            .entryId = entry.id,
            .wyrleId = *wyrleId,
            .attempt = attempt,
        });
        return;
    }
    m_forgetAttempts.insert(entry.id, attempt);
    m_notifier.notify(Field::forgetAttempts);
    QSet<QString> confirming = m_confirmingIds;
    confirming.insert(entry.id);
    setConfirmingIds(std::move(confirming));
    // The question opens with the focus on Cancel, and is read out.
    m_notifier.assign(m_forgetFocus, entry.id, Field::forgetFocus);
    m_work->dependencies.announcer.announce(
        QStringLiteral("Forget this? It comes off this page, and this can't be undone."));
}

void MemoryPagesViewState::cancelForget(const Memory &entry)
{
    // Once the forget runs, its confirmation stays and Cancel does nothing.
    if (isForgetting(entry.id))
        return;
    eraseFailure(entry.id);
    QSet<QString> confirming = m_confirmingIds;
    confirming.remove(entry.id);
    // Dropping the id makes settleClosedConfirmations report the held attempt as cancelled.
    setConfirmingIds(std::move(confirming));
    if (m_forgetFocus == entry.id)
        m_notifier.assign(m_forgetFocus, std::nullopt, Field::forgetFocus);
    moveFocusToRow(entry.id);
}

void MemoryPagesViewState::confirmForget(const Memory &entry, const std::optional<QString> &wyrleId)
{
    // A forget already running reports for itself; a second would claim success early.
    if (isForgetting(entry.id))
        return;
    eraseFailure(entry.id);
    const QList<MemorySection> shown = sections();
    const auto listing = std::find_if(shown.cbegin(), shown.cend(), [this, &entry](const MemorySection &section) {
        const QList<Memory> listed = entries(section);
        return std::any_of(listed.cbegin(), listed.cend(),
            [&entry](const Memory &cached) { return cached.id == entry.id; });
    });
    // An entry that no section lists still gets a section to report against: with a wyrle id its
    // tags pick the page, without one the page stays empty.
    const MemorySection section = listing != shown.cend()
        ? *listing
        : MemorySection{.page = wyrleId
                ? std::optional<MemoryPage>(memoryPageFromTags(entry.tags.value_or(QStringList())))
                : std::nullopt};
    // Worked out before the forget starts, while the entry is still listed and its neighbour can
    // be found from its id.
    const std::optional<QString> nextId = listing != shown.cend() ? nextEntryId(section, entry.id) : std::nullopt;
    std::optional<FeatureAttempt> attempt;
    if (const auto held = m_forgetAttempts.constFind(entry.id); held != m_forgetAttempts.cend()) {
        // Committed, so that closing the confirmation meanwhile reports no cancel.
        attempt = m_work->dependencies.analytics.commitFeatureAttempt(*held);
        m_forgetAttempts.insert(entry.id, *attempt);
        m_notifier.notify(Field::forgetAttempts);
    }
    m_work->actions.startNow([this, entry, wyrleId, attempt, nextId, section](CancellationToken) {
        return runForget(entry, wyrleId, attempt, nextId, section);
    });
}

void MemoryPagesViewState::setForgetFocus(const std::optional<QString> &entryId)
{
    m_notifier.assign(m_forgetFocus, entryId, Field::forgetFocus);
}

void MemoryPagesViewState::setHeadingFocus(const std::optional<MemorySection> &section)
{
    m_notifier.assign(m_headingFocus, section, Field::headingFocus);
}

// Takes copies, because the coroutine goes on after the caller's references are gone. A cancelled
// forget ends silently; success and failure both go to forgetEnded, success with a null failure.
QCoro::Task<void> MemoryPagesViewState::runForget(Memory entry, std::optional<QString> wyrleId,
    std::optional<FeatureAttempt> attempt, std::optional<QString> nextId, MemorySection section)
{
    const QPointer<MemoryPagesViewState> self(this);
    MemoryPagesModel &model = m_work->dependencies.model;
    const Settled<void> forgotten = co_await guarded(self, settled(model.forget(entry, wyrleId)));
    if (forgotten.failure && isCancellationError(forgotten.failure))
        co_return;
    forgetEnded(entry, attempt, nextId, section, forgotten.failure);
}

} // namespace quorell
