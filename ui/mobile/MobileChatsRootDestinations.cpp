#include "ui/mobile/MobileChatsRootView.h"

namespace quorell {

QWidget *MobileChatsRootView::placeDestination(MobileWyrlePlace) { return new QWidget; }
QWidget *MobileChatsRootView::pathDestination(const PathRoute &) { return new QWidget; }
QWidget *MobileChatsRootView::assetDestination(const Asset &) { return new QWidget; }
QWidget *MobileChatsRootView::wyrleSettingsDestination(const Wyrle &) { return new QWidget; }
QWidget *MobileChatsRootView::settingsMemoryDestination(const Wyrle &) { return new QWidget; }
QWidget *MobileChatsRootView::threadDestination(const Thread &) { return new QWidget; }
QWidget *MobileChatsRootView::draftDestination(const Wyrle &) { return new QWidget; }
QWidget *MobileChatsRootView::memoryDestination() { return new QWidget; }
QWidget *MobileChatsRootView::overviewRoot() { return new QWidget; }

} // namespace quorell
