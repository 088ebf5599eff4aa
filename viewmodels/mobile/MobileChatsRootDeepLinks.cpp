#include "viewmodels/mobile/MobileChatsRootModel.h"

namespace quorell {

void MobileChatsRootModel::connectDeepLinks() {}
bool MobileChatsRootModel::takeDeepLink(const DeepLinkTarget &, AnalyticsEntryPoint) { return false; }
void MobileChatsRootModel::followPendingDeepLink() {}
void MobileChatsRootModel::followWyrleRequest(const AppState::WyrleNavigationRequest &) {}
QCoro::Task<void> MobileChatsRootModel::followThreadLink(Thread, quint64, quint64, AnalyticsEntryPoint) { co_return; }
QCoro::Task<void> MobileChatsRootModel::followTaskLink(QString, QString, quint64, quint64, AnalyticsEntryPoint)
{
    co_return;
}
QCoro::Task<void> MobileChatsRootModel::followEditAgentLink(QString, QString, qint64, std::optional<QString>,
    AnalyticsEntryPoint, CancellationToken)
{
    co_return;
}
QCoro::Task<void> MobileChatsRootModel::followEditProviderKeyLink(QString, AnalyticsEntryPoint, CancellationToken)
{
    co_return;
}
QCoro::Task<void> MobileChatsRootModel::followNewOmbryThreadLink(std::optional<QString>, AnalyticsEntryPoint, qint64)
{
    co_return;
}
QCoro::Task<void> MobileChatsRootModel::followInviteLink() { co_return; }

} // namespace quorell
