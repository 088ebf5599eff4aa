#include "viewmodels/connections/NotionSharedPagesModel.h"

#include "base/async/GuardedAwait.h"

namespace quorell {

NotionSharedPagesModel::NotionSharedPagesModel(Dependencies dependencies, QString wyrleId, QString accountId,
    QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_wyrleId(std::move(wyrleId))
    , m_accountId(std::move(accountId))
{
}

NotionSharedPagesModel::~NotionSharedPagesModel()
{
    m_viewLoad.cancel();
    m_retryLoad.cancel();
}

void NotionSharedPagesModel::shown()
{
    // Once per account: a caller that moves the list among its rows shows it
    // again on every redraw, and a failure's reload of the apps redraws.
    if (m_viewLoadStarted)
        return;
    m_viewLoadStarted = true;
    m_viewLoad = startTaskNow([this](CancellationToken token) { return load(std::move(token)); });
}

void NotionSharedPagesModel::hidden()
{
    // An outcome shown stays, even while a failure's report still runs.
    if (m_pages || m_loadFailed)
        return;
    // Hidden before an outcome: the next showing loads again.
    m_viewLoad.cancel();
    m_viewLoadStarted = false;
}

void NotionSharedPagesModel::setAccountId(const QString &accountId)
{
    if (accountId == m_accountId)
        return;
    m_accountId = accountId;
    m_viewLoad.cancel();
    m_viewLoadStarted = false;
    shown();
}

void NotionSharedPagesModel::retry()
{
    m_retryLoad = startTaskNow([this](CancellationToken token) { return load(std::move(token)); });
}

QCoro::Task<void> NotionSharedPagesModel::load(CancellationToken token)
{
    const quint64 generation = ++m_generation;
    m_notifier.assign(m_pages, std::nullopt, Field::pages);
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    QCoro::Task<NotionPageList> fetch = m_dependencies.fetch(m_wyrleId, m_accountId, QString(), token);
    Settled<NotionPageList> reply = co_await guarded(this, settled(std::move(fetch)));
    if (generation != m_generation)
        co_return;
    if (reply.value) {
        m_notifier.assign(m_pages, std::move(*reply.value), Field::pages);
        co_return;
    }
    if (token.isCancelled())
        co_return;
    m_notifier.assign(m_loadFailed, true, Field::loadFailed);
    // The callable is copied first: the model may go while it runs.
    if (const auto onLoadFailed = m_dependencies.onLoadFailed) {
        QCoro::Task<void> reported = onLoadFailed();
        co_await std::move(reported);
    }
}

} // namespace quorell
