#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/NotionPageList.h"
#include "viewmodels/connections/NotionLookups.h"

#include <QtCore/QObject>

#include <functional>
#include <optional>

namespace quorell {

// The pages a wyrle's Notion account shares. Only the newest load counts:
// its reply is applied even when its view has gone out of sight meanwhile,
// its failure only while it is still wanted.
class NotionSharedPagesModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { pages, loadFailed };

    struct Dependencies
    {
        NotionLookups::Pages fetch;
        // Awaited after a failed load has been recorded.
        std::function<QCoro::Task<void>()> onLoadFailed;
    };

    NotionSharedPagesModel(Dependencies dependencies, QString wyrleId, QString accountId, QObject *parent = nullptr);
    ~NotionSharedPagesModel() override;

    // Absent before the first load, while one runs and after a failure.
    const std::optional<NotionPageList> &pages() const { return m_pages; }
    bool loadFailed() const { return m_loadFailed; }
    const QString &accountId() const { return m_accountId; }

    // The view's load: started when it first shows, and again when it shows
    // after hiding before any outcome.
    void shown();
    void hidden();
    // Another account: the list shown goes at once and that account's loads.
    void setAccountId(const QString &accountId);
    // "Try Again": a load of its own beside the view's.
    void retry();

Q_SIGNALS:
    void changed(NotionSharedPagesModel::Field field);

private:
    QCoro::Task<void> load(CancellationToken token);

    Dependencies m_dependencies;
    const QString m_wyrleId;
    QString m_accountId;
    std::optional<NotionPageList> m_pages;
    bool m_loadFailed = false;
    quint64 m_generation = 0;
    bool m_viewLoadStarted = false;
    TaskHandle m_viewLoad;
    TaskHandle m_retryLoad;
    FieldNotifier<NotionSharedPagesModel, Field> m_notifier{*this, &NotionSharedPagesModel::changed};
};

} // namespace quorell
