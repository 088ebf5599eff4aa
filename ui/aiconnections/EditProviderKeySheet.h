#pragma once

#include "models/workspace/ProviderAccount.h"
#include "ui/aiconnections/ProviderAccountStatus.h"

#include <QtWidgets/QDialog>

#include <functional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class Clipboard;
class Clock;
class ProviderKeyFormManaging;
class ProviderKeysAnalyticsTracking;

// What the edit sheet needs of the app: the form's services, the platform
// layers it copies, announces and waits with, and the status row's.
struct EditProviderKeySheetServices
{
    ProviderKeyFormManaging &manager;
    ProviderKeysAnalyticsTracking &analytics;
    AnalyticsService &setupAnalytics;
    Clipboard &clipboard;
    AccessibilityAnnouncer &announcer;
    Clock &clock;
    ProviderAccountStatusServices status;
};

// The window-modal sheet that edits one saved AI connection: its name, its
// credential, its configuration, a local server's type and a renewed
// Microsoft sign-in. onComplete runs after a save or a server-type switch,
// never after Cancel. Object name "EditProviderKeySheet".
class EditProviderKeySheet final : public QDialog
{
    Q_OBJECT

public:
    EditProviderKeySheet(ProviderAccount account, std::function<void()> onComplete,
        EditProviderKeySheetServices services, QWidget *parent = nullptr);
    ~EditProviderKeySheet() override;

private:
    const ProviderAccount m_account;
    std::function<void()> m_onComplete;
};

} // namespace quorell
