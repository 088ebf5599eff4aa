#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

namespace quorell {

class AppState;
class AuthService;

// Finishes a staged invitation's acceptance once the session is ready for
// it, and tells the alert when an acceptance failed. It asks the app state
// to accept when the main content comes on screen and at every change of
// the session's sign-in, the account key's verification or onboarding, and
// when the person answered the question an outside link asks; the app
// state's checks make every attempt that comes too early a no-op. It never
// watches the staged token itself. Lives as long as the main content.
// Main thread only.
class WyrleInviteDeepLinkHandlingModifier final : public QObject
{
    Q_OBJECT

public:
    enum class Field { showWyrleInviteErrorAlert };

    struct Dependencies
    {
        AppState &appState;
        // Whether somebody is signed in, read at each attempt.
        std::function<bool()> isAuthenticated;
        // Runs onChange at every change of isAuthenticated while context lives.
        std::function<void(const QObject *context, std::function<void()> onChange)> observeAuthentication;

        // Over the session's sign-in.
        static Dependencies overSignIn(AppState &appState, const AuthService &auth);
    };

    explicit WyrleInviteDeepLinkHandlingModifier(Dependencies dependencies, QObject *parent = nullptr);
    ~WyrleInviteDeepLinkHandlingModifier() override;

    // The content came on screen: one attempt for the state it starts with.
    void appeared();
    // The content went: the appearance attempt is cancelled.
    void disappeared();

    // From a change of the failure text to a present one until it is dismissed
    // or cleared elsewhere; a text already there at the start opens nothing.
    bool showWyrleInviteErrorAlert() const { return m_showWyrleInviteErrorAlert; }
    static QString alertTitle() { return QStringLiteral("Wyrle invitation"); }
    // The failure text the acceptance published, or empty.
    QString alertMessage() const;
    // "OK": the failure text is cleared, and nothing else.
    void dismissAlert();

    // The attempts still running: how a test sees that they are over.
    const TaskHandle &appearanceAttempt() const { return m_appearanceAttempt; }
    const TaskGroup &changeAttempts() const { return m_changeAttempts; }

Q_SIGNALS:
    void changed(WyrleInviteDeepLinkHandlingModifier::Field field);

private:
    QCoro::Task<void> attempt();
    void startChangeAttempt();

    Dependencies m_deps;
    bool m_showWyrleInviteErrorAlert = false;
    TaskHandle m_appearanceAttempt;
    FieldNotifier<WyrleInviteDeepLinkHandlingModifier, Field> m_notifier{*this,
        &WyrleInviteDeepLinkHandlingModifier::changed};
    // Declared last: its tasks end before what they reach.
    TaskGroup m_changeAttempts;
};

} // namespace quorell
