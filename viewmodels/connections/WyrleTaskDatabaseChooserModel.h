#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/NotionDatabaseChoice.h"
#include "models/workspace/WyrleAppResources.h"
#include "viewmodels/connections/NotionLookups.h"

#include <QtCore/QObject>

#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class Clock;

// The logic of the Notion task database chooser: a search of the databases
// by title, as the page chooser searches; the databases chosen, in the order
// chosen; and the matching of one database's columns when they leave a
// choice, during which nothing else can be chosen and "Done" waits.
class WyrleTaskDatabaseChooserModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { query, results, loadFailed, chosen, mapping, columns };

    struct Dependencies
    {
        NotionLookups::Databases fetch;
        Clock &clock;
        AccessibilityAnnouncer &announcer;
    };

    struct Inputs
    {
        QString wyrleId{};
        QString accountId{};
        QList<WyrleAppResources::NotionTaskDatabase> chosen{};
    };

    WyrleTaskDatabaseChooserModel(Dependencies dependencies, Inputs inputs, QObject *parent = nullptr);
    ~WyrleTaskDatabaseChooserModel() override;

    const QString &query() const { return m_query; }
    const std::optional<QList<NotionDatabaseChoice>> &results() const { return m_results; }
    bool loadFailed() const { return m_loadFailed; }
    const QList<WyrleAppResources::NotionTaskDatabase> &chosen() const { return m_chosen; }
    // The database whose columns are being matched.
    const std::optional<NotionDatabaseChoice> &mapping() const { return m_mapping; }
    // Column ids picked for it; absent for "Choose…" (or "None" for the due date).
    const std::optional<QString> &assignee() const { return m_assignee; }
    const std::optional<QString> &status() const { return m_status; }
    const std::optional<QString> &due() const { return m_due; }

    // The listed databases not chosen, in the listed order.
    QList<NotionDatabaseChoice> listedResults() const;
    QString resultsHeader() const;
    QString resultsFooter() const;
    bool canAdd() const { return m_mapping && m_assignee && m_status; }
    bool canFinish() const { return !m_mapping; }
    // A database without a person or a status column can't hold tasks.
    static bool canHoldTasks(const NotionDatabaseChoice &database);

    void shown();
    void hidden();
    void setQuery(const QString &query);
    void retry();

    // Adds the database when its columns leave no choice, else opens the
    // matching of its columns.
    void choose(const NotionDatabaseChoice &database);
    void setAssignee(const std::optional<QString> &columnId);
    void setStatus(const std::optional<QString> &columnId);
    void setDue(const std::optional<QString> &columnId);
    // Adds the matched database when both needed columns are picked; closes
    // the matching either way.
    void add();
    void cancelMapping();
    // Removes every entry with the id.
    void remove(const QString &id);

Q_SIGNALS:
    void changed(WyrleTaskDatabaseChooserModel::Field field);

private:
    QCoro::Task<void> runViewSearch(QString query, CancellationToken token);
    QCoro::Task<void> search(QString query, CancellationToken token);
    void announce(const QString &text);

    Dependencies m_dependencies;
    const Inputs m_inputs;
    QString m_query;
    std::optional<QList<NotionDatabaseChoice>> m_results;
    bool m_loadFailed = false;
    QList<WyrleAppResources::NotionTaskDatabase> m_chosen;
    std::optional<NotionDatabaseChoice> m_mapping;
    std::optional<QString> m_assignee;
    std::optional<QString> m_status;
    std::optional<QString> m_due;
    quint64 m_generation = 0;
    TaskHandle m_viewSearch;
    TaskHandle m_retrySearch;
    FieldNotifier<WyrleTaskDatabaseChooserModel, Field> m_notifier{*this, &WyrleTaskDatabaseChooserModel::changed};
};

} // namespace quorell
