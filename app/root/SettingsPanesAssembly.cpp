/*
 * Builds the settings panes for this computer, appearance, notifications and about, connecting
 * each to the platform and session services it needs. makeAppSettingsPane picks by pane and
 * answers null for a pane it does not make. The widgets come back without a parent, so the caller
 * must take them over. Their callbacks refer to session objects by reference, so the session must
 * outlive the panes.
 */
#include "app/root/SettingsPanesAssembly.h"

#include "app/root/LegalPagesAssembly.h"
#include "app/root/RootPlatform.h"
#include "app/root/RootSession.h"
#include "platform/autostart/LoginItem.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "ui/settings/AboutSettingsPane.h"
#include "ui/settings/AppearanceSettingsPane.h"
#include "ui/settings/NotificationsSettingsPane.h"
#include "ui/settings/SettingsPaneView.h"
#include "ui/settings/ThisMacSettingsPane.h"
#include "viewmodels/settings/ThisMacPaneModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// What the This Computer pane works over, living as long as its page.
class ThisMacPaneParts final : public QObject
{
public:
    ThisMacPaneParts(LocalAgentService &agent, FileAccessManager &files, QObject *parent)
        : QObject(parent)
        , model(
              {
                  .isUserEnabled = [&agent] { return agent.isUserEnabled(); },
                  .status = [&agent] { return agent.status(); },
                  .lastErrorMessage = [&agent] { return agent.lastErrorMessage(); },
                  .setUserEnabled = [&agent](bool on) { agent.setUserEnabled(on, AnalyticsEntryPoint::inlineContent); },
                  .observe =
                      [&agent](const QObject *context, std::function<void()> onChange) {
                          // Tied to context, so the connection ends when context is destroyed. The
                          // field that changed is dropped: the listener only learns that something
                          // did and has to read the state again.
                          QObject::connect(&agent, &LocalAgentService::changed, context,
                              [onChange = std::move(onChange)](LocalAgentService::Field) { onChange(); });
                      },
              },
              loginItem, files, this)
    {
    }

    // Before the model, which reads it as it is made.
    XdgAutostartLoginItem loginItem = XdgAutostartLoginItem::live();
    // Must stay declared after loginItem: members are destroyed in reverse order, so the model
    // also goes before the login item it was given.
    ThisMacPaneModel model;
};

// Where the app's own resources are installed beside it.
QString settingsPanesResourceFolder()
{
    // For an executable in /opt/app/bin this gives /opt/app/bin/../share/quorell. The path is
    // neither shortened nor checked for existence.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quorell"));
}

} // namespace

QWidget *makeThisMacSettingsPane(const std::optional<QString> &notice, const SettingsPanesServices &services)
{
    auto *pane = new QWidget;
    // Made before the page below, which is given parts->model. Having the pane as parent ties its
    // lifetime to the widget that is returned.
    auto *parts = new ThisMacPaneParts(services.session.localAgent, services.session.fileAccess, pane);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ThisMacSettingsPane(parts->model, notice));
    return pane;
}

QWidget *makeAppSettingsPane(SettingsPane pane, const SettingsPaneArguments &arguments,
    const SettingsPanesServices &services)
{
    switch (pane) {
    case SettingsPane::thisMac:
        return makeThisMacSettingsPane(arguments.notice, services);
    case SettingsPane::appearance:
        return new AppearanceSettingsPane(services.platform.theme, services.platform.typography);
    case SettingsPane::notifications: {
        RootSession &session = services.session;
        // Made anew for each account's session, over its person and its
        // saves; empty without one.
        const OptionalRef<BackendUser> person = session.accountBackendUser;
        const OptionalRef<SettingsSaveChains> saves = session.accountSettingsSaves;
        // An empty widget rather than null, because null would tell the caller that this maker
        // does not handle the pane. The test also guards the two dereferences below.
        if (!person || !saves)
            return new QWidget;
        // The user is read as the pane is made, whereas the question about a notification server
        // is put to the center each time it is asked.
        return new NotificationsSettingsPane({
            .saves = *saves,
            .defaults = *services.platform.userDefaults,
            .user = person->user(),
            .adoptUser =
                [&session](const User &user) {
                    // The user id is looked up when a changed user arrives, not when the pane was
                    // made. If nobody is signed in by then, the change is not adopted.
                    if (const std::optional<QString> uid = session.signedIn.currentFirebaseUserID())
                        session.auth.adoptUser(user, *uid);
                },
            .push = session.push,
            .notificationServiceAnswers =
                [&center = session.notificationCenter] { return center.hasNotificationServer(); },
        });
    }
    case SettingsPane::about:
        return new AboutSettingsPane({.info = *services.platform.info,
                                         .makeLegalPage = legalPagesMaker(services.platform.analytics),
                                         .resourceFolder = settingsPanesResourceFolder()},
            AboutSettingsPane::initialPageFor(arguments.request));
    default:
        // Null means that the pane belongs to another maker. A value newly added to SettingsPane
        // also lands here until it gets a case of its own.
        return nullptr;
    }
}

} // namespace quorell
