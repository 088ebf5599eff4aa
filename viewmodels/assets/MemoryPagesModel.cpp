/*
 * Caches memory entries and saved documents per key and answers the screens' queries from that
 * cache. load() starts one task per key, which pages through the service, fetches the documents
 * and stores both, or starts over if the key's revision rose meanwhile. Edits and invalidations go
 * through bump(), the one place where a revision rises, and the notifier reports which field
 * changed.
 */
#include "viewmodels/assets/MemoryPagesModel.h"

#include "base/async/GuardedAwait.h"
#include "services/memory/MemoryPagesManaging.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

const QString MemoryPagesModel::aboutMeKey = QStringLiteral("about-me");

MemoryPagesModel::MemoryPagesModel(MemoryPagesManaging &manager, SavedDocumentsClient savedDocuments, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_savedDocuments(std::move(savedDocuments))
{
}

MemoryPagesModel::~MemoryPagesModel() = default;

// Entries, documents, revisions, running loads and failures all use this key, so no id leads to
// the same "about-me" slot everywhere.
QString MemoryPagesModel::cacheKey(const std::optional<QString> &wyrleId)
{
    return wyrleId.value_or(aboutMeKey);
}

void MemoryPagesModel::setSavedDocumentsByWyrle(QHash<QString, QHash<QString, SavedDocument>> documents)
{
    m_savedDocumentsByWyrle = std::move(documents);
    m_notifier.notify(Field::savedDocumentsByWyrle);
}

QCoro::Task<void> MemoryPagesModel::load(std::optional<QString> wyrleId)
{
    const QString key = cacheKey(wyrleId);
    TaskHandle running = m_loads.value(key);
    // Callers asking for a key already loading wait for the same task.
    if (!m_loads.contains(key)) {
        running = m_tasks.startLater([this, key, wyrleId](CancellationToken) { return runLoad(key, wyrleId); });
        // The handle has to be in m_loads before runLoad reaches its remove(). The other way
        // round, a finished load would stay there and later calls would wait on it instead of
        // fetching.
        m_loads.insert(key, running);
    }
    co_await running.finished();
}

QCoro::Task<void> MemoryPagesModel::runLoad(QString key, std::optional<QString> wyrleId)
{
    const QPointer<MemoryPagesModel> self(this);
    // Read before the first fetch, so that an edit at any point during it is noticed.
    Revision start = revision(key);
    for (;;) {
        const Settled<QList<Memory>> fetched = co_await guarded(self, settled(fetchAll(wyrleId)));
        // The failure isn't thrown to those waiting in load(); it shows in m_loadFailed, and lists
        // cached earlier stay. Removing the key lets the next call try again.
        if (fetched.failure) {
            m_loadFailed.insert(key);
            m_notifier.notify(Field::loadFailed);
            m_loads.remove(key);
            co_return;
        }
        std::optional<QList<SavedDocument>> documents;
        if (wyrleId) {
            // Entries without their documents still show; the documents count as not fetched.
            const Settled<QList<SavedDocument>> listed =
                co_await guarded(self, settled(m_savedDocuments.list(*wyrleId, CancellationToken{})));
            documents = listed.value;
        }
        // If start is 4 and an edit raises the revision to 5 during the fetch, the result is
        // dropped, start becomes 5 and both lists are fetched again. Nothing is awaited between
        // this check and the inserts below, so an edit can't slip in between.
        if (const Revision now = revision(key); now != start) {
            // Edited while the fetch ran: what came back may predate the edit.
            start = now;
            continue;
        }
        // Stored without raising the revision: a load isn't an edit and must not make other work
        // start over.
        m_chunksByWyrle.insert(key, *fetched.value);
        m_notifier.notify(Field::chunksByWyrle);
        if (m_loadFailed.remove(key))
            m_notifier.notify(Field::loadFailed);
        // When the document list failed, or there is no wyrle id, the documents held so far stay.
        if (documents) {
            m_savedDocumentsByWyrle.insert(key, documentMap(*documents));
            m_notifier.notify(Field::savedDocumentsByWyrle);
        }
        m_loads.remove(key);
        co_return;
    }
}

QCoro::Task<QList<Memory>> MemoryPagesModel::fetchAll(std::optional<QString> wyrleId)
{
    QList<Memory> result;
    // Entries added or removed between two calls can shift the pages, so an id may come twice; the
    // first copy is kept.
    QSet<QString> seen;
    qint64 offset = 0;
    for (;;) {
        const QList<Memory> page = co_await m_manager.search(wyrleId, pageSize, offset);
        bool anyNew = false;
        for (const Memory &entry : page) {
            if (seen.contains(entry.id))
                continue;
            seen.insert(entry.id);
            result.append(entry);
            anyNew = true;
        }
        // Counts repeated entries too, as the offset is a position in the service's list and not
        // in the result.
        offset += page.size();
        // A short page is the last one: with pages of 100, 250 entries take offsets 0, 100 and
        // 200, the last giving 50. A full page without a new id also ends the loop, which might
        // otherwise never stop if the service kept repeating itself.
        if (page.size() < pageSize || !anyNew)
            co_return result;
    }
}

namespace {

// Whether the entry is on the page; every entry is when no page is given.
bool isOnPage(const Memory &entry, const std::optional<MemoryPage> &page)
{
    // An entry without tags is placed as one with an empty tag list.
    return !page || memoryPageFromTags(entry.tags.value_or(QStringList())) == *page;
}

} // namespace

QList<Memory> MemoryPagesModel::memories(const std::optional<QString> &wyrleId, std::optional<MemoryPage> page) const
{
    // Screens ask on every redraw: a list that needs no filtering or sorting
    // is handed on shared rather than copied.
    const QList<Memory> all = m_chunksByWyrle.value(cacheKey(wyrleId));
    QList<Memory> entries;
    std::optional<qsizetype> firstLeftOut;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!isOnPage(all.at(i), page)) {
            // Copying begins at the first entry left out. If only the third of five is off the
            // page, the first two are taken here and the last two appended one by one.
            if (!firstLeftOut) {
                firstLeftOut = i;
                entries = all.first(i);
            }
        } else if (firstLeftOut) {
            entries.append(all.at(i));
        }
    }
    if (!firstLeftOut)
        entries = all;
    const auto byCreation = [](const Memory &a, const Memory &b) { return a.createdAt < b.createdAt; };
    // The check uses const iterators, because begin() on a shared QList would already copy it.
    // Entries created at the same moment keep their fetched order.
    if (!std::is_sorted(entries.cbegin(), entries.cend(), byCreation))
        std::stable_sort(entries.begin(), entries.end(), byCreation);
    return entries;
}

bool MemoryPagesModel::hasMemories(const std::optional<QString> &wyrleId, std::optional<MemoryPage> page) const
{
    const auto found = m_chunksByWyrle.constFind(cacheKey(wyrleId));
    // A key not loaded yet also answers false, and asking doesn't start a load.
    if (found == m_chunksByWyrle.cend())
        return false;
    return std::any_of(found->cbegin(), found->cend(), [&page](const Memory &entry) { return isOnPage(entry, page); });
}

// None when the entry names no document, when the key's documents haven't been fetched, or when
// the fetched ones lack that id.
std::optional<SavedDocument> MemoryPagesModel::savedDocument(const Memory &entry,
    const std::optional<QString> &wyrleId) const
{
    if (!entry.savedDocumentId)
        return std::nullopt;
    const QHash<QString, SavedDocument> documents = m_savedDocumentsByWyrle.value(cacheKey(wyrleId));
    const auto found = documents.constFind(*entry.savedDocumentId);
    if (found == documents.cend())
        return std::nullopt;
    return *found;
}

// Neither clears the cache nor fetches; it only makes a load under way fetch again and listeners
// of a cached list look anew.
void MemoryPagesModel::invalidate(const std::optional<QString> &wyrleId)
{
    bump(cacheKey(wyrleId));
}

MemoryPagesModel::Revision MemoryPagesModel::revision(const QString &key) const
{
    const auto found = m_revisions.constFind(key);
    return found == m_revisions.cend() ? Revision() : Revision(*found);
}

void MemoryPagesModel::bump(const QString &key, const std::function<void(QList<Memory> &)> &change)
{
    // Raised even when nothing is cached, since a first load may be running and its result would
    // predate the edit.
    m_revisions.insert(key, m_revisions.value(key, 0) + 1);
    const auto cached = m_chunksByWyrle.find(key);
    if (cached == m_chunksByWyrle.end())
        return;
    // The change works on the cached list in place and is skipped when there is none. The notice
    // follows it, so listeners see the edited list.
    if (change)
        change(*cached);
    m_notifier.notify(Field::chunksByWyrle);
}

QHash<QString, SavedDocument> MemoryPagesModel::documentMap(const QList<SavedDocument> &documents)
{
    QHash<QString, SavedDocument> byId;
    for (const SavedDocument &document : documents) {
        // The first document of a repeated id wins.
        if (!byId.contains(document.id))
            byId.insert(document.id, document);
    }
    return byId;
}

bool containsLineBreak(QStringView text)
{
    // Each of these is a control that begins a character of its own (a CR LF
    // pair begins with CR), so looking at every code unit is enough.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        // The range covers LF, VT, FF and CR; the others are NEL and the Unicode line and
        // paragraph separators. Empty text gives false.
        return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
    });
}

} // namespace quorell
