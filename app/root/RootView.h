#pragma once

#include "app/root/ContentView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace quorell {

// The main window's content: the signed-out screen while nobody is signed
// in (and no session is being restored), otherwise a ContentView, made anew
// each time the route leaves the signed-out screen; the signed-out screen is
// made anew each time the route comes back to it. Drawn afresh from the
// state objects whenever one of them changes. Changes are shown once the
// event that made them is done, all together: a burst of changes (a sign-in
// that publishes the session and then the account's onboarding flag) never
// shows the screens of the states in between. Only leaving the main content
// is shown at once, and the main content deleted at once, since the account
// it shows goes with that change; other screens that go are deleted once
// control is back in the event loop. Main thread only.
class RootView final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ContentView::Dependencies content;
        // Makes the signed-out screen, owned by parent.
        std::function<QWidget *(QWidget *parent)> makeSignedOut;
        // Calls onChange after every change of what the content reads (the
        // route's inputs, the minimum build, the session id), until context goes.
        std::function<void(const QObject *context, std::function<void()> onChange)> observe;
        // Make the notices above every screen, in order, each owned by parent.
        QList<std::function<QWidget *(QWidget *parent)>> makeNotices{};
    };

    explicit RootView(Dependencies dependencies, QWidget *parent = nullptr);

    // The content while it shows, else null.
    ContentView *content() const { return m_content; }
    // The screen on show: the signed-out screen or the content's.
    QWidget *screen() const;

private:
    void scheduleUpdate();
    void update();
    void showRoute();

    Dependencies m_dependencies;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_signedOut;
    QPointer<ContentView> m_content;
    // The app state may change while it hears of a session; that change is
    // shown once the current update is done, never inside it.
    bool m_updating = false;
    bool m_updateAgain = false;
    bool m_updateScheduled = false;
};

} // namespace quorell
