#include "viewmodels/memory/MemoryPagesViewState.h"

#include "base/async/GuardedAwait.h"
#include "base/async/CancellationError.h"
#include "models/memory/SavedDocument.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"

#include <QtCore/QPointer>

#include <variant>

namespace quorell {

void MemoryPagesViewState::setHovered(const QString &entryId, bool hovered)
{
    if (hovered)
        m_notifier.assign(m_hoveredId, entryId, Field::hoveredId);
    else if (m_hoveredId == entryId) // another row may have taken the pointer already
        m_notifier.assign(m_hoveredId, std::nullopt, Field::hoveredId);
}

void MemoryPagesViewState::setFocusedRow(const std::optional<QString> &entryId)
{
    m_notifier.assign(m_focusedRow, entryId, Field::focusedRow);
}

void MemoryPagesViewState::setFieldFocused(bool focused)
{
    m_notifier.assign(m_isFieldFocused, focused, Field::isFieldFocused);
}

void MemoryPagesViewState::moveFocusToRow(const QString &entryId)
{
    m_focusedRow = entryId;
    m_notifier.notify(Field::focusedRow);
}

bool MemoryPagesViewState::isConfirming(const QString &entryId) const
{
    return m_confirmingIds.contains(entryId) || isForgetting(entryId);
}

bool MemoryPagesViewState::canEdit(const Memory &entry, const std::optional<QString> &wyrleId) const
{
    if (entry.unreadable.value_or(false))
        return false;
    if (!entry.savedDocumentId)
        return true;
    const std::optional<SavedDocument> document = savedDocument(entry, wyrleId);
    return document && document->editable;
}

bool MemoryPagesViewState::rowActionsDisabled(const Memory &entry) const
{
    return hasUnsavedWork() || isSaving(entry.id) || isForgetting(entry.id);
}

QString MemoryPagesViewState::writeBackHint(const Memory &entry, const std::optional<QString> &wyrleId) const
{
    if (!entry.savedDocumentId)
        return {};
    return QStringLiteral("Your change is written to ") + documentAppName(entry, wyrleId) + QStringLiteral(" too");
}

void MemoryPagesViewState::beginEdit(const Memory &entry)
{
    if (!clearForEntryAction(entry))
        return;
    m_notifier.assign(m_editDraft, entry.content, Field::editDraft);
    m_notifier.assign(m_editOriginal, entry.content, Field::editOriginal);
    // A document's section is saved against the text the edit started from.
    m_notifier.assign(m_editBase, entry.savedDocumentId ? std::optional<QString>(entry.content) : std::nullopt,
        Field::editBase);
    m_notifier.assign(m_documentNow, std::nullopt, Field::documentNow);
    m_notifier.assign(m_editingId, entry.id, Field::editingId);
    eraseFailure(entry.id);
}

void MemoryPagesViewState::setEditDraft(const QString &text)
{
    m_notifier.assign(m_editDraft, text, Field::editDraft);
}

void MemoryPagesViewState::submitEdit(const Memory &entry, const std::optional<QString> &wyrleId)
{
    const QString text = m_editDraft.trimmed();
    if (text.isEmpty() || m_editingId != entry.id || isSaving(entry.id))
        return;
    if (text == m_editOriginal.value_or(entry.content).trimmed()) {
        endEditing(true); // nothing changed but the white space around it
        return;
    }
    eraseFailure(entry.id);
    const FeatureAttempt attempt = m_work->dependencies.analytics.startFeatureAttempt(FeatureAction::memoryEdit,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    m_work->actions.startNow(
        [this, entry, text, wyrleId, attempt](CancellationToken) { return runSave(entry, text, wyrleId, attempt); });
}

void MemoryPagesViewState::editEscape()
{
    if (m_editingId && isSaving(*m_editingId))
        return;
    endEditing(true);
    m_adding->closeAddEditor();
}

QCoro::Task<void> MemoryPagesViewState::runSave(Memory entry, QString text, std::optional<QString> wyrleId,
    FeatureAttempt attempt)
{
    const QPointer<MemoryPagesViewState> self(this);
    MemoryPagesModel &model = m_work->dependencies.model;
    if (!entry.savedDocumentId || !m_editBase) {
        const Settled<void> saved = co_await guarded(self, settled(model.save(entry, text, wyrleId)));
        if (saved.failure && isCancellationError(saved.failure))
            co_return;
        if (saved.failure)
            saveFailed(entry, attempt, saved.failure, false);
        else
            entrySaved(entry, wyrleId, attempt, false);
        co_return;
    }
    const QString base = *m_editBase;
    const Settled<MemoryPagesModel::SectionEditOutcome> edited =
        co_await guarded(self, settled(model.editDocumentSection(entry, text, base, wyrleId)));
    if (edited.failure) {
        if (!isCancellationError(edited.failure))
            saveFailed(entry, attempt, edited.failure, true);
        co_return;
    }
    if (std::holds_alternative<MemoryPagesModel::SectionSaved>(*edited.value))
        entrySaved(entry, wyrleId, attempt, true);
    else if (const auto *changed = std::get_if<MemoryPagesModel::SectionChanged>(&*edited.value))
        sectionRefused(entry, wyrleId, attempt, changed->current);
    // SectionSkipped: a save of this entry was running; it reports for itself.
}

} // namespace quorell
