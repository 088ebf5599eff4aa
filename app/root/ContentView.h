#pragma once

#include "app/root/AppRootRoute.h"
#include "ui/shell/UpdateRequiredView.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorell {

// The main window's content once somebody is signed in or a session is
// being restored: the out-of-date notice when the backend wants a newer
// build, otherwise the screen of the root route. A screen stays while its
// route's case does (a new payload is passed on), and the main content is
// made anew for every session id, so no session inherits another's state.
// Screens that are not built yet are empty widgets named for the screen.
// The main content is made by its own factory.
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

private:
    // What decides whether a screen may stay.
    struct ScreenIdentity
    {
        QString name;
        std::optional<QString> sessionId;
        friend bool operator==(const ScreenIdentity &, const ScreenIdentity &) = default;
    };

    void showScreen();
    ScreenIdentity identityOf(const std::optional<AppRootRoute> &route) const;

    Dependencies m_dependencies;
    QVBoxLayout *m_layout;
    std::optional<QString> m_sessionId;
    std::optional<AppRootRoute> m_route;
    std::optional<ScreenIdentity> m_identity;
    QWidget *m_screen = nullptr;
};

} // namespace quorell
