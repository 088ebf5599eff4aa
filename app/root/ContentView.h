#pragma once

#include "app/root/AppRootRoute.h"
#include "ui/signin/KeySyncView.h"
#include "ui/signin/SettingUpWorkspaceView.h"
#include "ui/shell/UpdateRequiredView.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLayout;
class QVBoxLayout;

namespace quorell {

// Takes a screen out of the layout and off screen, and deletes it once
// control is back in the event loop: the change that replaces it may come
// from inside one of its own handlers.
void retireScreen(QLayout &layout, QWidget &screen);

// The main window's content once somebody is signed in or a session is
// being restored: the out-of-date notice when the backend wants a newer
// build, otherwise the screen of the root route. A screen stays while its
// route's case does (a new payload is passed on), and the main content is
// made anew for every session id, so no session inherits another's state.
// The key sync and workspace set-up screens take the new status or failure
// in place; a screen that goes is deleted once control is back in the event
// loop, since the change may come from one of its own buttons, except the
// main content, which goes at once with the account it shows. The session
// restore shows an empty widget named for it; every other screen is made
// by its own factory.
// Main thread only.
class ContentView final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        std::function<AppRootRouteInputs()> inputs;
        std::function<bool()> requiresAppUpdate;
        // What the out-of-date notice opens, and how.
        UpdateRequiredView::Dependencies updateNotice = {};
        std::function<std::optional<QString>()> firebaseSessionID;
        std::function<void(const std::optional<QString> &sessionId)> handleFirebaseSessionChange;
        // Makes the main content of the current session, owned by parent.
        std::function<QWidget *(QWidget *parent)> makeMainContent;
        // Make the screens before the main content, owned by parent.
        std::function<KeySyncView *(const KeyVerificationStatus &status, QWidget *parent)> makeKeySync;
        std::function<SettingUpWorkspaceView *(bool failed, QWidget *parent)> makeSettingUpWorkspace;
        std::function<QWidget *(QWidget *parent)> makeOnboarding;
        // The screen while a stored session restores.
        std::function<QWidget *(QWidget *parent)> makeRestoring;
    };

    explicit ContentView(Dependencies dependencies, QWidget *parent = nullptr);

    // Tells the app state of the current session; called each time the view
    // comes on screen.
    void appeared();
    // Reads the state again: the app state hears of a new session id, and
    // the screen follows.
    void refresh();

    // None while the out-of-date notice shows.
    const std::optional<AppRootRoute> &route() const { return m_route; }
    QWidget *screen() const { return m_screen; }
    // The main content is on show and the state read now would replace it.
    bool mainContentGoes() const;

private:
    // What decides whether a screen may stay.
    struct ScreenIdentity
    {
        QString name;
        std::optional<QString> sessionId;
        friend bool operator==(const ScreenIdentity &, const ScreenIdentity &) = default;
    };

    void showScreen();
    QWidget *makeScreen(const std::optional<AppRootRoute> &route);
    ScreenIdentity identityOf(const std::optional<AppRootRoute> &route) const;

    Dependencies m_dependencies;
    QVBoxLayout *m_layout;
    std::optional<QString> m_sessionId;
    std::optional<AppRootRoute> m_route;
    std::optional<ScreenIdentity> m_identity;
    QWidget *m_screen = nullptr;
    bool m_showsMainContent = false;
};

} // namespace quorell
