#pragma once

#include <QtCore/QString>

#include <array>

namespace quorell {

// The narrow layout's tabs, in the tab bar's order, left to right.
enum class MobileRootTab { wyrle, activity, onMe };

inline constexpr std::array<MobileRootTab, 3> allMobileRootTabs{MobileRootTab::wyrle, MobileRootTab::activity,
    MobileRootTab::onMe};

// "Wyrle", "Activity", "On me": the tab item's and the tab bar's title.
QString mobileRootTabTitle(MobileRootTab tab);
// The tab's symbol ("house", "waveform.path.ecg", "checkmark.circle").
QString mobileRootTabSymbol(MobileRootTab tab);
// What a screen reader says of the tab bar's item: the title, and for the
// activity item while a conversation waits, "Activity, waiting for you".
QString mobileRootTabAccessibleName(MobileRootTab tab, bool isAnythingWaiting);

} // namespace quorell
