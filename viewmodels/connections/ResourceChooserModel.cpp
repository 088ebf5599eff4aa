/*
 * Runs the load the choosers share: load() cancels the earlier run, clears the failure and starts
 * runLoad(), which awaits the subclass's fetchList() and turns an error into the loadFailed flag.
 */
#include "viewmodels/connections/ResourceChooserModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"

#include <QtCore/QPointer>

namespace quorell {

ResourceChooserModel::ResourceChooserModel(QObject *parent)
    : QObject(parent)
{
}

ResourceChooserModel::~ResourceChooserModel()
{
    m_load.cancel();
}

void ResourceChooserModel::load()
{
    m_load.cancel();
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    m_load = startTaskNow([this](CancellationToken token) { return runLoad(std::move(token)); });
}

void ResourceChooserModel::cancel()
{
    m_load.cancel();
}

QCoro::Task<void> ResourceChooserModel::runLoad(CancellationToken token)
{
    const QPointer<ResourceChooserModel> self(this);
    QCoro::Task<void> fetch = fetchList(token);
    const Settled<void> outcome = co_await guarded(self, settled(std::move(fetch)));
    // A cancelled run must not raise the flag: load() may already have cleared it for the run that
    // replaced this one.
    if (!outcome.failure || token.isCancelled() || isCancellationError(outcome.failure))
        co_return;
    m_notifier.assign(m_loadFailed, true, Field::loadFailed);
}

} // namespace quorell
