#pragma once

#include "models/workspace/WyrleAppAccessMode.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

struct AppMetadata;
struct ConnectedAccountChoice;
struct WyrleAppBinding;
struct WyrleConnectedApps;

// "Read" or "Read and make changes".
QString wyrleAppAccessModeLabel(WyrleAppAccessMode mode);
// Whether agents may be let act in the app at all ("firebase" and
// "search_console" are read only).
bool offersWyrleAppAccessChoice(const QString &appId);

// The footnote under the account section, one line each.
QStringList wyrleAppAccessExplanation(const AppMetadata &app, bool connectedWithToken);

// The Account menu's sign-in item.
QString wyrleAppSignInItemTitle(const QString &appId);

// Footnotes of the Linear "Teams" and Slack "Channels" sections.
QString wyrleAppTeamsFooter(const QString &wyrleName, bool teamsChosen);
QString wyrleAppChannelsFooter(const QString &wyrleName, bool channelsChosen, bool directMessages);

// "2 of 5": members with an account of the app among all; none without a
// total.
std::optional<QString> wyrleAppMembersCount(const WyrleConnectedApps &apps, const QString &appId);

// Stop Using: the button's label and the confirmation's title and message.
QString wyrleAppStopButtonTitle(const QString &wyrleName);
QString wyrleAppStopConfirmationTitle(const QString &appName, const QString &wyrleName);
QString wyrleAppStopConfirmationMessage();

} // namespace quorell
