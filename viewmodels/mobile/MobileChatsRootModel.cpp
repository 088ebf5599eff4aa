#include "viewmodels/mobile/MobileChatsRootModel.h"

#include "viewmodels/shell/LayoutHandoff.h"

namespace quorell {

QString MobileChatsStackPage::identity() const
{
    return {};
}

MobileChatsRootModel::MobileChatsRootModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_viewModel(new MobileChatsViewModel(m_deps.chats, m_deps.layoutHandoff.place(), this))
    , m_assetNavigation(new MobileAssetNavigationModel(m_deps.assetLoader, this))
{
    connectReactions();
    connectLoading();
    connectDeepLinks();
}

MobileChatsRootModel::~MobileChatsRootModel() = default;

void MobileChatsRootModel::setRunningActivity(QHash<QString, ConversationActivity> activity)
{
    m_notifier.assign(m_runningActivity, std::move(activity), Field::runningActivity);
}

void MobileChatsRootModel::setSelected(bool selected)
{
    m_notifier.assign(m_isSelected, selected, Field::isSelected);
}

void MobileChatsRootModel::setRootTaps(int taps)
{
    m_rootTaps = taps;
}

QString MobileChatsRootModel::navigationTitle() const { return {}; }
QList<Wyrle> MobileChatsRootModel::orderedWyrles() const { return {}; }
std::optional<QString> MobileChatsRootModel::openConversationKey() const { return {}; }
bool MobileChatsRootModel::isCurrentThread(const QString &) const { return false; }
QHash<QString, ConversationActivity> MobileChatsRootModel::wyrleActivities() const { return {}; }
std::optional<std::pair<QString, ConversationActivity>> MobileChatsRootModel::otherWyrleActivity() const
{
    return {};
}
bool MobileChatsRootModel::wyrleHasUnread(const QString &) const { return false; }
QString MobileChatsRootModel::switcherPersonName() const { return {}; }
QString MobileChatsRootModel::switcherAccessibilityLabel() const { return {}; }
QString MobileChatsRootModel::switcherAccessibilityValue() const { return {}; }
bool MobileChatsRootModel::showsWyrleSettingsButton() const { return false; }
QList<MobileChatsStackPage> MobileChatsRootModel::stackPages() const { return {}; }
MobileChatsSurface MobileChatsRootModel::visibleScreen() const { return MobileChatsSurface::none(); }

void MobileChatsRootModel::openThread(const Thread &, AnalyticsEntryPoint) {}
void MobileChatsRootModel::showWyrleSwitcher() {}
void MobileChatsRootModel::reportVisibleScreen(AnalyticsEntryPoint) {}
void MobileChatsRootModel::runSwitcherFollowUp() {}
void MobileChatsRootModel::requestSwitcherFollowUp(const SwitcherFollowUp &) {}
void MobileChatsRootModel::finishSwitcher(const SwitcherFollowUp &) {}
void MobileChatsRootModel::selectWyrleFromSwitcher(const QString &) {}
void MobileChatsRootModel::moveWyrle(const QString &, int) {}
void MobileChatsRootModel::startNewThread() {}
void MobileChatsRootModel::openSelectedWyrleSettings() {}
void MobileChatsRootModel::reselectTab() {}

void MobileChatsRootModel::setPathFromStack(const QList<PathRoute> &) {}
void MobileChatsRootModel::setPathQuietly(const QList<PathRoute> &) {}
void MobileChatsRootModel::popTopPage() {}
void MobileChatsRootModel::leaveThread() {}
void MobileChatsRootModel::dismissPlace() {}
void MobileChatsRootModel::dismissWyrleSettings() {}
void MobileChatsRootModel::dismissDraft() {}
void MobileChatsRootModel::dismissAsset() {}
void MobileChatsRootModel::dismissMemory() {}
void MobileChatsRootModel::setSettingsShowsMemory(bool) {}

void MobileChatsRootModel::finishAddProviderKey(bool) {}
void MobileChatsRootModel::finishEditProviderKey() {}
void MobileChatsRootModel::cancelAgentEditor() {}
void MobileChatsRootModel::finishAgentEditor() {}
void MobileChatsRootModel::dismissAgentEditor() {}
void MobileChatsRootModel::commitRename(const ThreadActionTarget &, const QString &) {}
void MobileChatsRootModel::dismissRename() {}
void MobileChatsRootModel::dismissShare() {}
void MobileChatsRootModel::createWyrleSheetShown() {}
void MobileChatsRootModel::wyrleCreated(const Wyrle &) {}
void MobileChatsRootModel::dismissCreateWyrle() {}

void MobileChatsRootModel::connectReactions() {}
void MobileChatsRootModel::countScreenChange() {}
void MobileChatsRootModel::writeCarriedPlace() {}
void MobileChatsRootModel::reportIfChanged(const VisibleScreen &, AnalyticsEntryPoint) {}
void MobileChatsRootModel::trackScreen(const VisibleScreen &, AnalyticsEntryPoint) {}
void MobileChatsRootModel::logSurfaceView(AnalyticsSurface, AnalyticsEntryPoint) {}

} // namespace quorell
