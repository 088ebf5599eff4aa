#include "viewmodels/mobile/MobileChatsRootModel.h"

namespace quorell {

void MobileChatsRootModel::connectLoading() {}
void MobileChatsRootModel::setTabBarSelections(int selections) { m_tabBarSelections = selections; }
void MobileChatsRootModel::shown() {}
void MobileChatsRootModel::hidden() {}
QCoro::Task<void> MobileChatsRootModel::loadInitial(CancellationToken) { co_return; }
QCoro::Task<void> MobileChatsRootModel::loadWyrleRoles(CancellationToken) { co_return; }
QCoro::Task<void> MobileChatsRootModel::reloadWyrleRoles(CancellationToken) { co_return; }
void MobileChatsRootModel::setSceneActive(bool) {}

} // namespace quorell
