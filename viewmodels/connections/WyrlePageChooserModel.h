#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/NotionPageList.h"
#include "models/workspace/WyrleAppResources.h"
#include "viewmodels/connections/NotionLookups.h"
#include "viewmodels/connections/NotionPageTree.h"

#include <QtCore/QObject>

#include <functional>
#include <optional>

namespace quorell {

class Clock;

// The logic of the Notion page chooser: a search of the shared pages by
// title, typed with a pause before each search, of which only the newest
// for the query still typed counts; the pages chosen, each of which brings
// along the pages listed inside it; and the answer, absent for every page.
class WyrlePageChooserModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { query, results, loadFailed, everyPage, chosen };

    struct Dependencies
    {
        NotionLookups::Pages fetch;
        // Awaited after a failed search has been recorded.
        std::function<QCoro::Task<void>()> onLoadFailed;
        Clock &clock;
    };

    struct Inputs
    {
        QString wyrleId{};
        QString accountId{};
        // Absent: every shared page.
        std::optional<QList<WyrleAppResources::NotionPage>> pages{};
    };

    // A page as the chooser shows it.
    struct PageRow
    {
        NotionPageChoice page{};
        int depth = 0;
        bool chosen = false;
        // A chosen page lies above it; it comes along and cannot be toggled.
        bool included = false;

        bool operator==(const PageRow &) const = default;
    };

    WyrlePageChooserModel(Dependencies dependencies, Inputs inputs, QObject *parent = nullptr);
    ~WyrlePageChooserModel() override;

    const QString &query() const { return m_query; }
    const std::optional<NotionPageList> &results() const { return m_results; }
    bool loadFailed() const { return m_loadFailed; }
    bool everyPage() const { return m_everyPage; }
    const QList<WyrleAppResources::NotionPage> &chosen() const { return m_chosen; }

    // Chosen pages the results don't list, once each, in the order chosen.
    QList<PageRow> chosenElsewhereRows() const;
    // The result pages as a tree.
    QList<PageRow> resultRows() const;
    // By the query typed now, not the one last searched.
    QString resultsHeader() const;
    QString resultsFooter() const;
    // What "Done" hands back: absent for every shared page.
    std::optional<QList<WyrleAppResources::NotionPage>> answer() const;

    // The view's search, for the query typed: started when it shows and at
    // every change of the query, which cancels the one before.
    void shown();
    void hidden();
    void setQuery(const QString &query);
    // "Try Again": searches the query typed at once, beside the view's.
    void retry();
    void setEveryPage(bool everyPage);
    // Removes every entry of a chosen page, else adds the page at the end.
    void toggle(bool chosen, const QString &id, const QString &title);

Q_SIGNALS:
    void changed(WyrlePageChooserModel::Field field);

private:
    QCoro::Task<void> runViewSearch(QString query, CancellationToken token);
    QCoro::Task<void> search(QString query, CancellationToken token);

    Dependencies m_dependencies;
    const Inputs m_inputs;
    QString m_query;
    std::optional<NotionPageList> m_results;
    // m_results as a tree, made when they arrive.
    NotionPageTree m_resultTree;
    bool m_loadFailed = false;
    bool m_everyPage;
    QList<WyrleAppResources::NotionPage> m_chosen;
    quint64 m_generation = 0;
    TaskHandle m_viewSearch;
    TaskHandle m_retrySearch;
    FieldNotifier<WyrlePageChooserModel, Field> m_notifier{*this, &WyrlePageChooserModel::changed};
};

} // namespace quorell
