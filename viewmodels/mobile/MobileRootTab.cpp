/*
 * Gives each tab its title, symbol and screen reader name, through switches without a default so
 * that a compiler checking enum switches can point out a tab that has no case.
 */
#include "viewmodels/mobile/MobileRootTab.h"

namespace quorell {

QString mobileRootTabTitle(MobileRootTab tab)
{
    switch (tab) {
    case MobileRootTab::wyrle:
        return QStringLiteral("Wyrle");
    case MobileRootTab::activity:
        return QStringLiteral("Activity");
    // onMe takes the return after the switch, which also gives the function a value on every path.
    case MobileRootTab::onMe:
        break;
    }
    return QStringLiteral("On me");
}

QString mobileRootTabSymbol(MobileRootTab tab)
{
    switch (tab) {
    case MobileRootTab::wyrle:
        return QStringLiteral("house");
    case MobileRootTab::activity:
        return QStringLiteral("waveform.path.ecg");
    case MobileRootTab::onMe:
        break;
    }
    return QStringLiteral("checkmark.circle");
}

QString mobileRootTabAccessibleName(MobileRootTab tab, bool isAnythingWaiting)
{
    if (tab == MobileRootTab::activity && isAnythingWaiting)
        return QStringLiteral("Activity, waiting for you");
    return mobileRootTabTitle(tab);
}

} // namespace quorell
