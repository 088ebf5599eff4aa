#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/memory/Memory.h"
#include "models/memory/MemoryPage.h"
#include "models/memory/SavedDocument.h"
#include "viewmodels/assets/SavedDocumentsClient.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace quorell {

class MemoryPagesManaging;

// The memory pages of every wyrle and the user's own pages ("about-me"):
// their entries and the wyrles' saved documents, cached per key, loaded once
// at a time per key, and edited on the server first. Every edit bumps its
// key's revision before it changes the list, so that a load that raced with
// it fetches again rather than write older entries over it. Main thread only.
class MemoryPagesModel final : public QObject
{
    Q_OBJECT

public:
    // The key of the user's own pages, which belong to no wyrle.
    static const QString aboutMeKey;
    static constexpr qint64 pageSize = 100;

    // How a section edit ended.
    struct SectionSaved
    {
        bool operator==(const SectionSaved &) const = default;
    };
    // A save or section edit of the entry was in flight: nothing was sent.
    struct SectionSkipped
    {
        bool operator==(const SectionSkipped &) const = default;
    };
    // The section no longer reads as the edit began from; its present words,
    // none when it left the document. Nothing was saved.
    struct SectionChanged
    {
        std::optional<QString> current;
        bool operator==(const SectionChanged &) const = default;
    };
    using SectionEditOutcome = std::variant<SectionSaved, SectionSkipped, SectionChanged>;

    MemoryPagesModel(MemoryPagesManaging &manager, SavedDocumentsClient savedDocuments, QObject *parent = nullptr);
    ~MemoryPagesModel() override;

    enum class Field { chunksByWyrle, loadFailed, savingIds, forgettingIds, savedDocumentsByWyrle };

    const QHash<QString, QList<Memory>> &chunksByWyrle() const { return m_chunksByWyrle; }
    const QSet<QString> &loadFailed() const { return m_loadFailed; }
    const QSet<QString> &savingIds() const { return m_savingIds; }
    const QSet<QString> &forgettingIds() const { return m_forgettingIds; }
    const QHash<QString, QHash<QString, SavedDocument>> &savedDocumentsByWyrle() const
    {
        return m_savedDocumentsByWyrle;
    }
    // The memory page drops a removed document from its wyrle's map.
    void setSavedDocumentsByWyrle(QHash<QString, QHash<QString, SavedDocument>> documents);
    const SavedDocumentsClient &savedDocuments() const { return m_savedDocuments; }

    static QString cacheKey(const std::optional<QString> &wyrleId);

    // MemoryPagesModel.cpp
    // Returns when the key's load, started here or joined, has ended.
    QCoro::Task<void> load(std::optional<QString> wyrleId);
    // The key's entries, of one page when given, oldest first.
    QList<Memory> memories(const std::optional<QString> &wyrleId, std::optional<MemoryPage> page = {}) const;
    // Whether memories would list any entry: cheaper than listing them.
    bool hasMemories(const std::optional<QString> &wyrleId, std::optional<MemoryPage> page = {}) const;
    std::optional<SavedDocument> savedDocument(const Memory &entry, const std::optional<QString> &wyrleId) const;
    // The key's memory changed elsewhere; a load started before fetches again.
    void invalidate(const std::optional<QString> &wyrleId);

    // MemoryPagesEdits.cpp; each fails with the error of its request.
    QCoro::Task<void> add(QString content, std::optional<MemoryPage> page, std::optional<QString> wyrleId);
    QCoro::Task<void> save(Memory entry, QString content, std::optional<QString> wyrleId);
    QCoro::Task<SectionEditOutcome> editDocumentSection(Memory entry, QString content, QString baseContent,
        std::optional<QString> wyrleId);
    QCoro::Task<void> forget(Memory entry, std::optional<QString> wyrleId);
    QCoro::Task<void> refreshSavedDocuments(QString wyrleId);
    // After the document was removed: the entries that came from it go.
    void dropDocumentEntries(const QString &documentId, const std::optional<QString> &wyrleId);

Q_SIGNALS:
    void changed(MemoryPagesModel::Field field);

private:
    using Revision = std::optional<qint64>;

    QCoro::Task<void> runLoad(QString key, std::optional<QString> wyrleId);
    QCoro::Task<QList<Memory>> fetchAll(std::optional<QString> wyrleId);
    Revision revision(const QString &key) const;
    // Bumps the key's revision, then changes its cached list, when it has one,
    // and tells the views either way.
    void bump(const QString &key, const std::function<void(QList<Memory> &)> &change = {});
    void replaceEntry(const QString &key, const Memory &stored);
    void markInFlight(QSet<QString> &ids, const QString &id, Field field, bool inFlight);
    static QHash<QString, SavedDocument> documentMap(const QList<SavedDocument> &documents);

    FieldNotifier<MemoryPagesModel, Field> m_notifier{*this, &MemoryPagesModel::changed};
    MemoryPagesManaging &m_manager;
    const SavedDocumentsClient m_savedDocuments;
    QHash<QString, QList<Memory>> m_chunksByWyrle;
    QSet<QString> m_loadFailed;
    QSet<QString> m_savingIds;
    QSet<QString> m_forgettingIds;
    QHash<QString, QHash<QString, SavedDocument>> m_savedDocumentsByWyrle;
    QHash<QString, TaskHandle> m_loads;
    QHash<QString, qint64> m_revisions;
    TaskGroup m_tasks;
};

// Whether any character of the text begins with a line break (U+000A to
// U+000D, U+0085, U+2028, U+2029).
bool containsLineBreak(QStringView text);

} // namespace quorell
