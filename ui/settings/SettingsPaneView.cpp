/*
 * Maps a pane to its builder by a plain switch, returning a reference that is good as long as the
 * SettingsPaneBuilders object lives.
 */
#include "ui/settings/SettingsPaneView.h"

#include <QtCore/QtGlobal>

namespace quorell {

const SettingsPaneBuilder &SettingsPaneBuilders::operator[](SettingsPane pane) const
{
    switch (pane) {
    case SettingsPane::aiConnections:
        return aiConnections;
    case SettingsPane::connectedApps:
        return connectedApps;
    case SettingsPane::learning:
        return learning;
    case SettingsPane::usage:
        return usage;
    case SettingsPane::thisMac:
        return thisMac;
    case SettingsPane::appearance:
        return appearance;
    case SettingsPane::notifications:
        return notifications;
    case SettingsPane::account:
        return account;
    case SettingsPane::about:
        return about;
    }
    // The pane must be one of the cases above; for another value the behaviour is undefined. A
    // pane added to the enum needs its case here.
    Q_UNREACHABLE();
}

} // namespace quorell
