#include "viewmodels/mobile/MobileChatsRootModel.h"

namespace quorell {

void MobileChatsRootModel::openPlace(MobileWyrlePlace, AnalyticsSurface, AnalyticsEntryPoint) {}
void MobileChatsRootModel::openThreadFromOverview(const Thread &) {}
void MobileChatsRootModel::retryWyrleList() {}
void MobileChatsRootModel::retryThreads() {}
void MobileChatsRootModel::copyMarkdown(const Thread &, const Wyrle &, AnalyticsEntryPoint) {}
void MobileChatsRootModel::requestRename(const Thread &) {}
void MobileChatsRootModel::deleteThread(const ThreadActionTarget &) {}
void MobileChatsRootModel::setArchived(const Thread &, bool) {}
std::function<void(const Thread &)> MobileChatsRootModel::beginOverviewAsk() { return {}; }
bool MobileChatsRootModel::canShareAsProposal(const Wyrle &) const { return false; }
void MobileChatsRootModel::shareAsProposal(const Thread &) {}
void MobileChatsRootModel::providerKeyAdded() {}
void MobileChatsRootModel::openMemoryFromSettings() {}
void MobileChatsRootModel::agentFormFinished() {}
void MobileChatsRootModel::draftParticipantsChanged(const QSet<QString> &) {}
void MobileChatsRootModel::draftThreadCreated(const Thread &, quint64) {}
void MobileChatsRootModel::memberThreadCreated(const PathRoute &) {}
void MobileChatsRootModel::notePersistedMessages(const Thread &, const QString &, const QList<ChatMessage> &) {}
void MobileChatsRootModel::setPushed(const MobileChatsPushed &, quint64) {}
int MobileChatsRootModel::asleepThreadCount() const { return 0; }

} // namespace quorell
