#pragma once

#include "base/async/Cancellation.h"
#include "models/assets/Asset.h"
#include "services/assets/AssetFileLoading.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class TaskGroup;
class TaskHandle;

// The on-device text of the listed assets that the asset library searches:
// per asset its file names and, where asked, the decoded content of its
// text-like files. Each account's session makes one, which belongs to one
// account stamp at a time (a refresh for another empties it) and holds at most
// contentBudgetBytes of content, counted by the files' declared sizes and
// reserved before each download, so that builds running together never
// exceed it. The caller decides what to build by comparing revisions; the
// index has no query of its own and nothing on disk. Main thread only; only
// the listings and downloads run elsewhere.
class AssetSearchIndex final : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        // The asset's revision the entry was built for.
        QString revision{};
        // The file names, then the contents read, joined with a line feed.
        QString text{};
        // Content was asked for and every file's content is in text (also
        // for an asset without files).
        bool includesContent = false;
        // The declared sizes of the files whose content is in text.
        qint64 contentBytes = 0;
        // At least one file was left out because it did not fit the budget.
        bool skippedForBudget = false;

        bool operator==(const Entry &) const = default;
    };

    struct Request
    {
        Asset asset{};
        // Whether the content of the asset's files is read too.
        bool includeContent = false;
    };

    // Runs on the main thread each time an entry has been stored.
    using EntryCallback = std::function<void(const QString &assetId, const Entry &entry)>;

    static constexpr qint64 contentBudgetBytes = 33'554'432;
    static constexpr int maxConcurrentBuilds = 4;

    // The file list for whoever is signed in, the bodies for the account the
    // refresh names (AssetFileLoading::live).
    explicit AssetSearchIndex(AssetFileLoading loading, QObject *parent = nullptr);
    ~AssetSearchIndex() override;

    // Brings the index up to date for the requested assets: builds their
    // entries, at most maxConcurrentBuilds at a time, storing and reporting
    // each as it arrives (in completion order), and returns once every build
    // has ended. Entries not among idsToKeep (all of them when it is empty),
    // and those requested, go first. The account is whose assets these are:
    // a user id, or the asset library's stamp of one ("uid|3"), whose user
    // the downloads are sent for. Without an account nothing happens; under
    // another account the index is emptied first. Never fails: an asset
    // whose build fails just gets no entry now and gives its reserved bytes
    // back. Work of an earlier generation or another account, or after token
    // fired, is dropped and its reserved bytes given back.
    QCoro::Task<void> refresh(QList<Request> requests, QSet<QString> idsToKeep, std::optional<QString> account,
        EntryCallback onEntry, CancellationToken token = {});

    // Forgets the account and every entry; outdates the builds running.
    void reset();

    const QHash<QString, Entry> &entries() const { return m_entries; }
    const std::optional<QString> &account() const { return m_account; }
    qint64 generation() const { return m_generation; }
    // The stored entries' content bytes plus those reserved by builds running.
    qint64 heldBytes() const { return m_heldBytes; }

    // The file count (0 when absent), "|", the update time in seconds since
    // 1970 as the shortest text that reads back to the same double, always
    // with a fraction ("0.0" when absent), "|", "true" or "false" for
    // includeContent: "3|0.0|true".
    static QString revision(const Asset &asset, bool includeContent);
    // Whether a file of this type has its content read: the first non-empty
    // piece before ";", trimmed of spaces and tabs and lowercased, is
    // "text/...", "application/json", "...+json", "application/x-ndjson" or
    // "image/svg+xml".
    static bool isSearchableText(const QString &mimeType);

private:
    struct BuildResult
    {
        QString assetId;
        std::optional<Entry> entry;
    };
    struct BuildQueue;

    void prune(const QSet<QString> &idsToKeep, const QSet<QString> &requested);
    // AssetSearchIndexRefresh.cpp
    TaskHandle startBuild(TaskGroup &builds, const Request &request, qint64 generation, const QString &account,
        const std::shared_ptr<BuildQueue> &queue);
    QCoro::Task<void> runBuild(Request request, qint64 generation, QString account, std::shared_ptr<BuildQueue> queue,
        CancellationToken token);
    // AssetSearchEntryBuilding.cpp
    QCoro::Task<Entry> makeEntry(Asset asset, bool includeContent, qint64 generation, QString downloadUser,
        CancellationToken token);

    AssetFileLoading m_loading;
    std::optional<QString> m_account;
    QHash<QString, Entry> m_entries;
    qint64 m_generation = 0;
    qint64 m_heldBytes = 0;
};

} // namespace quorell
