/*
 * Carries out the edits of memory entries: add, save, edit a document section, forget, and refresh
 * saved documents. Each edit waits for the service, then changes the cached list through bump(),
 * which also raises the key's revision so that a load under way fetches again. Ids being saved or
 * forgotten are kept in two sets, which turn away a second edit of the same kind.
 */
#include "viewmodels/assets/MemoryPagesModel.h"

#include "base/async/GuardedAwait.h"
#include "services/memory/MemoryPagesManaging.h"

#include <QtCore/QPointer>

#include <exception>

namespace quorell {

void MemoryPagesModel::markInFlight(QSet<QString> &ids, const QString &id, Field field, bool inFlight)
{
    if (inFlight)
        ids.insert(id);
    else
        ids.remove(id);
    m_notifier.notify(field);
}

void MemoryPagesModel::replaceEntry(const QString &key, const Memory &stored)
{
    bump(key, [&stored](QList<Memory> &entries) {
        // An entry no longer in the cached list, such as one forgotten while its save ran, isn't
        // put back.
        const auto found = std::find_if(entries.begin(), entries.end(),
            [&stored](const Memory &entry) { return entry.id == stored.id; });
        if (found != entries.end())
            *found = stored;
    });
}

QCoro::Task<void> MemoryPagesModel::add(QString content, std::optional<MemoryPage> page, std::optional<QString> wyrleId)
{
    const QPointer<MemoryPagesModel> self(this);
    const std::optional<QStringList> tags = page ? std::optional<QStringList>(tagsForNewMemory(*page)) : std::nullopt;
    // A failed create leaves as an exception here, before the revision is raised or a load
    // started.
    co_await guarded(self, m_manager.createMemory(wyrleId, content, tags));
    // The new entry arrives with a fresh load; one under way fetches again.
    bump(cacheKey(wyrleId));
    co_await load(wyrleId);
}

QCoro::Task<void> MemoryPagesModel::save(Memory entry, QString content, std::optional<QString> wyrleId)
{
    // Shared with editDocumentSection, so one text edit per entry runs at a time. A second save
    // returns without writing and without an error.
    if (m_savingIds.contains(entry.id))
        co_return;
    const QPointer<MemoryPagesModel> self(this);
    markInFlight(m_savingIds, entry.id, Field::savingIds, true);
    // An explicit title stays; a title derived from the text follows the text.
    const std::optional<QString> title =
        entry.explicitTitle() ? std::nullopt : std::optional<QString>(Memory::derivedTitle(content));
    // settled() hands a failure back as a value, so the id is unmarked before the exception goes
    // on to the caller. Thrown straight from the await, it would leave the id marked and block
    // later saves of this entry.
    const Settled<Memory> stored = co_await guarded(self, settled(m_manager.updateMemory(entry.id, title, content)));
    markInFlight(m_savingIds, entry.id, Field::savingIds, false);
    if (stored.failure)
        std::rethrow_exception(stored.failure);
    replaceEntry(cacheKey(wyrleId), *stored.value);
}

QCoro::Task<MemoryPagesModel::SectionEditOutcome> MemoryPagesModel::editDocumentSection(Memory entry, QString content,
    QString baseContent, std::optional<QString> wyrleId)
{
    if (m_savingIds.contains(entry.id))
        co_return SectionSkipped{};
    const QPointer<MemoryPagesModel> self(this);
    markInFlight(m_savingIds, entry.id, Field::savingIds, true);
    const Settled<MemoryAPI::DocumentEditResult> edited = co_await guarded(self,
        settled(m_savedDocuments.editSection(entry.id, content, baseContent, CancellationToken{})));
    markInFlight(m_savingIds, entry.id, Field::savingIds, false);
    if (edited.failure)
        std::rethrow_exception(edited.failure);
    // Saved means an entry came back and the section wasn't reported as changed. Any other answer
    // leaves the cache alone and hands the current state to the caller.
    if (edited.value->memory && !edited.value->changed) {
        replaceEntry(cacheKey(wyrleId), *edited.value->memory);
        co_return SectionSaved{};
    }
    co_return SectionChanged{edited.value->current};
}

QCoro::Task<void> MemoryPagesModel::forget(Memory entry, std::optional<QString> wyrleId)
{
    // This set is separate from the saving one, so an entry can be forgotten while a save of it
    // runs.
    if (m_forgettingIds.contains(entry.id))
        co_return;
    const QPointer<MemoryPagesModel> self(this);
    markInFlight(m_forgettingIds, entry.id, Field::forgettingIds, true);
    const Settled<void> deleted = co_await guarded(self, settled(m_manager.deleteMemory(entry.id)));
    markInFlight(m_forgettingIds, entry.id, Field::forgettingIds, false);
    if (deleted.failure)
        std::rethrow_exception(deleted.failure);
    // The entry leaves the cache only after the service has deleted it; a failure has been
    // rethrown by now and the entry stays listed.
    bump(cacheKey(wyrleId), [&entry](QList<Memory> &entries) {
        entries.removeIf([&entry](const Memory &cached) { return cached.id == entry.id; });
    });
}

QCoro::Task<void> MemoryPagesModel::refreshSavedDocuments(QString wyrleId)
{
    const QPointer<MemoryPagesModel> self(this);
    const qint64 saved = co_await guarded(self, m_savedDocuments.refresh(wyrleId, CancellationToken{}));
    if (saved > 0) {
        // The new entries and the document list come with one load.
        bump(wyrleId);
        co_await load(wyrleId);
        co_return;
    }
    // Taken before the wait, so that an edit made during it shows as a different number. The
    // fetched list is then dropped, without another try.
    const Revision before = revision(wyrleId);
    const QList<SavedDocument> documents = co_await guarded(self, m_savedDocuments.list(wyrleId, CancellationToken{}));
    if (revision(wyrleId) != before)
        co_return;
    // Counts as an edit so that a load under way starts over instead of putting its older document
    // list over this one.
    bump(wyrleId);
    m_savedDocumentsByWyrle.insert(wyrleId, documentMap(documents));
    m_notifier.notify(Field::savedDocumentsByWyrle);
}

void MemoryPagesModel::dropDocumentEntries(const QString &documentId, const std::optional<QString> &wyrleId)
{
    bump(cacheKey(wyrleId), [&documentId](QList<Memory> &entries) {
        // Entries without a saved document have no id here and stay. Only cached entries are
        // removed; the map of documents is left as it is.
        entries.removeIf([&documentId](const Memory &entry) { return entry.savedDocumentId == documentId; });
    });
}

} // namespace quorell
