/*
 * Holds the memory screen together: it follows the current wyrle, loads its pages through the
 * shared model and keeps the state of editing, failures and confirmations. shown and a change of
 * wyrle restart the loads, hidden cancels them, and the model's changed signal leads to
 * pagesChanged. Lists are read from the model on each call rather than stored here. Before another
 * editor or question opens, hasUnsavedWork decides whether it may, and then the other editors and
 * idle confirmations are closed. An attempt whose confirmation closes is settled as cancelled.
 */
#include "viewmodels/memory/MemoryPagesViewState.h"

#include "models/memory/SavedDocument.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"

#include <utility>

namespace quorell {

namespace {

QString memoryFrameTrimmed(const QString &text)
{
    return text.trimmed();
}

} // namespace

MemoryPagesViewState::MemoryPagesViewState(const MemoryPagesDependencies &dependencies, QString wyrleId,
    QString wyrleName, bool isDefaultWyrle, QObject *parent)
    : QObject(parent)
    , m_work(std::make_unique<Work>(dependencies))
    , m_instructions(std::make_unique<MemoryPagesInstructions>(*this))
    , m_adding(std::make_unique<MemoryPagesAdding>(*this))
    , m_heads(std::make_unique<MemorySectionHeads>(*this))
    , m_removal(std::make_unique<MemoryDocumentRemoval>(*this))
    , m_wyrleId(std::move(wyrleId))
    , m_wyrleName(std::move(wyrleName))
    , m_isDefaultWyrle(isDefaultWyrle)
{
    connect(&m_work->dependencies.model, &MemoryPagesModel::changed, this, [this] { pagesChanged(); });
}

// Ends the two reads only; an instruction save is detached and runs on without the screen.
MemoryPagesViewState::~MemoryPagesViewState()
{
    m_work->pagesLoad.cancel();
    m_work->knowsRead.cancel();
}

void MemoryPagesViewState::setWyrle(QString wyrleId, QString wyrleName, bool isDefaultWyrle)
{
    // Compared before the members are overwritten by the moves below. A new name alone notifies
    // but neither reloads nor touches the draft; a changed id or default flag does both.
    const bool wyrleChanged = wyrleId != m_wyrleId || isDefaultWyrle != m_isDefaultWyrle;
    const bool anyChange = wyrleChanged || wyrleName != m_wyrleName;
    m_wyrleId = std::move(wyrleId);
    m_wyrleName = std::move(wyrleName);
    m_isDefaultWyrle = isDefaultWyrle;
    if (anyChange)
        m_notifier.notify(Field::wyrle);
    if (!wyrleChanged)
        return;
    // The draft was typed for the previous wyrle and must not be saved into the new one.
    m_instructions->resetKnowsDraft();
    restartLoads();
}

void MemoryPagesViewState::shown()
{
    restartLoads();
}

void MemoryPagesViewState::hidden()
{
    m_work->pagesLoad.cancel();
    m_work->knowsRead.cancel();
    const QSet<QString> &forgetting = m_work->dependencies.model.forgettingIds();
    AnalyticsService &analytics = m_work->dependencies.analytics;
    // Open questions end as cancelled when the screen goes, while a forget that is running keeps
    // its attempt for its own result.
    for (auto it = m_forgetAttempts.begin(); it != m_forgetAttempts.end();) {
        if (forgetting.contains(it.key())) {
            ++it;
            continue;
        }
        analytics.finishFeatureAttempt(it->id, it->action, FeatureAttemptOutcome::cancelled, std::nullopt);
        it = m_forgetAttempts.erase(it);
        m_notifier.notify(Field::forgetAttempts);
    }
    // The idle attempts are already erased above, so closing their confirmations here does not
    // report them a second time.
    keepRunningConfirmations();
    m_removal->dismissRemoval();
}

void MemoryPagesViewState::restartLoads()
{
    m_work->pagesLoad.cancel();
    m_work->knowsRead.cancel();
    // Copied, so the load keeps to the wyrle it was started for.
    const QString wyrle = m_wyrleId;
    const bool withAboutMe = m_isDefaultWyrle;
    m_work->pagesLoad = startTaskNow([this, wyrle, withAboutMe](CancellationToken token) {
        return loadPages(wyrle, withAboutMe, std::move(token));
    });
    m_instructions->startRead();
}

QCoro::Task<void> MemoryPagesViewState::loadPages(QString wyrleId, bool withAboutMe, CancellationToken token)
{
    // The model runs one load per key and lets later callers join it; the
    // list follows the model, so nothing here changes the screen's state.
    MemoryPagesModel &model = m_work->dependencies.model;
    TaskHandle aboutMe;
    // Started before the wyrle's own load is awaited, so the two run side by side and the task
    // ends after both.
    if (withAboutMe)
        aboutMe = startTaskNow([&model](CancellationToken) { return model.load(std::nullopt); });
    const std::optional<QString> wyrle = wyrleId;
    co_await model.load(wyrle);
    co_await aboutMe.finished(token);
}

void MemoryPagesViewState::pagesChanged()
{
    m_notifier.notify(Field::pages);
    // An entry being edited may have left the lists; its editor then closes without moving the
    // focus to a row that is gone.
    if (editingVanished())
        endEditing(false);
}

// The default wyrle shows the about-me section first, ahead of the memory pages; other wyrles show
// the pages alone.
QList<MemorySection> MemoryPagesViewState::sections() const
{
    QList<MemorySection> result;
    if (m_isDefaultWyrle)
        result.append(MemorySection::aboutMe());
    for (const MemoryPage page : allMemoryPages())
        result.append(MemorySection{.page = page});
    return result;
}

// About-me entries belong to no wyrle, and the model is asked for them with no id.
std::optional<QString> MemoryPagesViewState::sectionWyrleId(const MemorySection &section) const
{
    if (section.isAboutMe())
        return std::nullopt;
    return m_wyrleId;
}

QList<Memory> MemoryPagesViewState::entries(const MemorySection &section) const
{
    return m_work->dependencies.model.memories(sectionWyrleId(section), section.page);
}

bool MemoryPagesViewState::hasEntries(const MemorySection &section) const
{
    return m_work->dependencies.model.hasMemories(sectionWyrleId(section), section.page);
}

// Pages already loaded win over a failure: if a reload fails, the phase stays loaded, the old list
// remains and reloadFailed returns true. Failed means there is nothing to show.
MemoryPagesViewState::ListPhase MemoryPagesViewState::listPhase() const
{
    const MemoryPagesModel &model = m_work->dependencies.model;
    if (model.chunksByWyrle().contains(m_wyrleId))
        return ListPhase::loaded;
    if (model.loadFailed().contains(m_wyrleId))
        return ListPhase::failed;
    return ListPhase::loading;
}

bool MemoryPagesViewState::reloadFailed() const
{
    return listPhase() == ListPhase::loaded && m_work->dependencies.model.loadFailed().contains(m_wyrleId);
}

std::optional<SavedDocument> MemoryPagesViewState::savedDocument(const Memory &entry,
    const std::optional<QString> &wyrleId) const
{
    return m_work->dependencies.model.savedDocument(entry, wyrleId);
}

bool MemoryPagesViewState::isSaving(const QString &entryId) const
{
    return m_work->dependencies.model.savingIds().contains(entryId);
}

bool MemoryPagesViewState::isForgetting(const QString &entryId) const
{
    return m_work->dependencies.model.forgettingIds().contains(entryId);
}

// Without a document the wording is general; any provider other than "notion" gets the second
// name.
QString MemoryPagesViewState::documentAppName(const Memory &entry, const std::optional<QString> &wyrleId) const
{
    const std::optional<SavedDocument> document = savedDocument(entry, wyrleId);
    if (!document)
        return QStringLiteral("the document");
    return document->provider == QLatin1String("notion") ? QStringLiteral("Notion") : QStringLiteral("Google Drive");
}

// Compares trimmed text, so added blanks alone do not block other actions. An open editor with
// unchanged text does not count and may be closed.
bool MemoryPagesViewState::hasUnsavedWork() const
{
    if (m_editOriginal && memoryFrameTrimmed(m_editDraft) != memoryFrameTrimmed(*m_editOriginal))
        return true;
    return m_adding->hasUnsavedText() || m_instructions->hasUnsavedText();
}

bool MemoryPagesViewState::editingVanished() const
{
    if (!m_editingId)
        return false;
    const auto &chunks = m_work->dependencies.model.chunksByWyrle();
    // Until all of the screen's lists are loaded, a missing entry proves nothing, and closing now
    // could throw away a draft.
    if (!chunks.contains(m_wyrleId) || (m_isDefaultWyrle && !chunks.contains(MemoryPagesModel::aboutMeKey)))
        return false;
    // Looks through all sections, so an entry that moved to another page still counts as present.
    for (const MemorySection &section : sections()) {
        const QList<Memory> listed = entries(section);
        if (std::any_of(listed.cbegin(), listed.cend(), [this](const Memory &m) { return m.id == *m_editingId; }))
            return false;
    }
    return true;
}

// Focus and failure are handled first because both need the id that is emptied below. The draft is
// dropped without a check, so callers that must keep changes ask hasUnsavedWork beforehand.
void MemoryPagesViewState::endEditing(bool restoreFocus)
{
    if (m_editingId) {
        if (restoreFocus)
            m_notifier.assign(m_focusedRow, *m_editingId, Field::focusedRow);
        eraseFailure(*m_editingId);
    }
    m_notifier.assign(m_editingId, std::nullopt, Field::editingId);
    m_notifier.assign(m_editDraft, QString(), Field::editDraft);
    m_notifier.assign(m_editOriginal, std::nullopt, Field::editOriginal);
    m_notifier.assign(m_editBase, std::nullopt, Field::editBase);
    m_notifier.assign(m_documentNow, std::nullopt, Field::documentNow);
}

// Returns an empty string when no failure is kept under the key.
QString MemoryPagesViewState::failureText(const QString &key) const
{
    return m_failures.value(key);
}

void MemoryPagesViewState::eraseFailure(const QString &key)
{
    if (m_failures.remove(key))
        m_notifier.notify(Field::failures);
}

void MemoryPagesViewState::setConfirmingIds(QSet<QString> ids)
{
    // Settling reads the new set, so it has to follow the assignment; an unchanged set settles
    // nothing.
    if (m_notifier.assign(m_confirmingIds, std::move(ids), Field::confirmingIds))
        settleClosedConfirmations();
}

// Closes each confirmation whose forget is not running. With a and b confirming and only b being
// forgotten, b stays and the attempt of a is reported as cancelled.
void MemoryPagesViewState::keepRunningConfirmations()
{
    QSet<QString> kept = m_confirmingIds;
    kept.intersect(m_work->dependencies.model.forgettingIds());
    setConfirmingIds(std::move(kept));
}

bool MemoryPagesViewState::clearForEntryAction(const Memory &entry)
{
    // Refuses before anything is changed, so on false the screen is as it was. On true the other
    // editors are closed and the caller may open its own question or editor.
    if (hasUnsavedWork() || isSaving(entry.id) || isForgetting(entry.id))
        return false;
    m_instructions->resetKnowsDraft();
    endEditing(false);
    m_adding->closeAddEditor();
    keepRunningConfirmations();
    return true;
}

void MemoryPagesViewState::settleClosedConfirmations()
{
    // A confirmation closed without forgetting reports its attempt as cancelled.
    AnalyticsService &analytics = m_work->dependencies.analytics;
    bool dropped = false;
    for (auto it = m_forgetAttempts.begin(); it != m_forgetAttempts.end();) {
        if (m_confirmingIds.contains(it.key())) {
            ++it;
            continue;
        }
        analytics.finishFeatureAttempt(it->id, it->action, FeatureAttemptOutcome::cancelled, std::nullopt);
        // erase returns the next position, so the iterator is advanced by hand only for attempts
        // that stay.
        it = m_forgetAttempts.erase(it);
        dropped = true;
    }
    // One notification covers all attempts dropped in this pass.
    if (dropped)
        m_notifier.notify(Field::forgetAttempts);
}

} // namespace quorell
