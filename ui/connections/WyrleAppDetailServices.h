#pragma once

#include "services/account/AccountHandle.h"
#include "ui/connectedapps/ConnectedAppSignInProblemPresenter.h"
#include "viewmodels/connectedapps/CloudGooglePickerSheetModel.h"
#include "viewmodels/connections/WyrleAppSignInStarter.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QUrl;
class QWidget;

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class AnalyticsService;
class Clock;
class NotificationBus;
class SavedDocuments;
class SlackAnswersStore;
class WyrleResourcePickers;

// What the app detail page, its sections and the pages it pushes reach.
struct WyrleAppDetailServices
{
    APIClient &api;
    WyrleResourcePickers &pickers;
    SavedDocuments &documents;
    AnalyticsService &analytics;
    // The run's one store of Slack answer settings.
    SlackAnswersStore &slackAnswers;
    NotificationBus &notifications;
    Clock &clock;
    AccessibilityAnnouncer &announcer;
    // The account of the content the page is made in, which goes with it.
    AccountHandle account;
    ConnectedAppSignInProblemPresenter::MakeTokenSheet makeTokenSheet;
    // The Drive picker's page for an account and wyrle, not yet shown.
    std::function<QWidget *(const QString &accountId, const QString &wyrleId,
        CloudGooglePickerSheetModel::Callbacks callbacks)>
        makeDrivePicker;
    // Opens a web page in the member's browser.
    std::function<void(const QUrl &)> openURL;
    // GitHub's web host, where Quorell's GitHub app is installed on more
    // accounts; none leaves the installation link out.
    std::optional<QString> gitHubWebHost{};
};

} // namespace quorell
