/*
 * Drives a RootView through sign-in, restoring, key, workspace and update states and checks which
 * screen it shows, when a screen is reused and when it is replaced. RootViewState holds the values
 * that the view reads through callbacks; a test edits them, then calls changed() to notify the
 * view and pump events. Session reports are recorded along the way, so the tests can also check
 * how often the app state hears of a session. Replaced widgets may live on until events are
 * pumped, so checks on counts and on destroyed objects come after a pump.
 */
#include "app/root/RootView.h"
#include "ui/design/StonePalette.h"
#include "ui/shell/KeyFileDialogs.h"
#include "ui/shell/UpdateRequiredView.h"
#include "ui/signin/RestoringSessionView.h"
#include "viewmodels/signin/SessionKeepingModel.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/viewmodels/signin/SignInRouteFakes.h"

#include <QtCore/QPointer>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace quorell;

namespace {

namespace kvs = keyverification;

// What the root reads, changed by a test, which then tells the one view
// that observes it.
struct RootViewState
{
    AppRootRouteInputs inputs;
    bool requiresAppUpdate = false;
    std::optional<QString> sessionId;
    // One entry per report, with nullopt for no session, so repeated and missing sessions can both
    // be counted.
    QList<std::optional<QString>> handledSessions;
    // Runs inside the app state's handling of a session, as its own changes would.
    std::function<void()> duringSessionHandling;
    // Holds a single observer and is empty until a view subscribes. A later subscription replaces
    // the earlier one.
    std::function<void()> onChange;
    test::KeySyncCalls keySync;
    test::SettingUpWorkspaceStore workspace;
    // A keyring that refuses nothing.
    SessionKeepingModel sessionKeeping{{
        .readingFailure = [] { return std::optional<SecretStoreErrorKind>(); },
        .readAgain = []() -> QCoro::Task<void> { co_return; },
        .keepingFailure = [] { return std::optional<SecretStoreErrorKind>(); },
        .keepAgain = []() -> QCoro::Task<void> { co_return; },
        .observe = [](std::function<void()>) {},
    }};

    // The callbacks capture this and read the fields at the time of the call. The state must
    // therefore stay in place and outlive the view, which is why the tests declare it before the
    // view.
    RootView::Dependencies dependencies()
    {
        return {
            .content =
                {
                    .inputs = [this] { return inputs; },
                    .requiresAppUpdate = [this] { return requiresAppUpdate; },
                    .firebaseSessionID = [this] { return sessionId; },
                    .handleFirebaseSessionChange =
                        [this](const std::optional<QString> &id) {
                            // The session is recorded before the hook runs, so a nested change
                            // finds it already in the list.
                            handledSessions.append(id);
                            if (duringSessionHandling)
                                duringSessionHandling();
                        },
                    .makeMainContent = [](QWidget *parent) { return new QWidget(parent); },
                    .makeKeySync =
                        [this](const KeyVerificationStatus &status, QWidget *parent) {
                            // The new screen is handed its parent, which owns it under Qt's rules,
                            // so nothing here deletes it.
                            return new KeySyncView(keySync.dependencies(), chooseKeyFileToOpen, status, parent);
                        },
                    .makeSettingUpWorkspace =
                        [this](bool failed, QWidget *parent) {
                            return new SettingUpWorkspaceView(workspace.dependencies(), failed, parent);
                        },
                    .makeOnboarding = [](QWidget *parent) { return new QWidget(parent); },
                    .makeRestoring =
                        [this](QWidget *parent) { return new RestoringSessionView(sessionKeeping, parent); },
                },
            .makeSignedOut = [](QWidget *parent) { return new QWidget(parent); },
            .observe = [this](const QObject *, std::function<void()> change) { onChange = std::move(change); },
        };
    }

    // Replaces the inputs as a whole, so flags set earlier, such as isRestoringSession, fall back
    // to their defaults.
    void signIn(const QString &id, KeyVerificationStatus status, bool onboarded)
    {
        inputs = {.isAuthenticated = true,
            .keyVerificationStatus = std::move(status),
            .hasCompletedOnboarding = onboarded};
        sessionId = id;
        changed();
    }

    // Tells the view, and lets it show the change, as the event loop would.
    void changed()
    {
        // Without a view there is nobody to tell. Tests can thus call signIn() first and let the
        // view read the finished state when it is constructed.
        if (!onChange)
            return;
        onChange();
        // Work that the view puts off to the event loop, including the deletion of replaced
        // widgets, gets its turn here.
        test::pumpEvents();
    }
};

// Gives an empty name when there is no screen, so a comparison fails cleanly instead of reading
// through a null pointer.
QString screenName(const RootView &view)
{
    return view.screen() ? view.screen()->objectName() : QString();
}

// The screens the content holds once those it replaced have gone.
qsizetype screensIn(const ContentView &content)
{
    // A widget released with deleteLater() remains a child until events run, so counting without
    // this could include a screen already replaced. Nested widgets are left out because the search
    // covers direct children.
    test::pumpEvents();
    return content.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size();
}

} // namespace

TEST(RootView, ShowsTheSignedOutScreenItselfAndTheContentForEveryOtherRoute)
{
    RootViewState state;
    RootView view(state.dependencies());
    EXPECT_EQ(screenName(view), QStringLiteral("SignedOutView"));
    // The signed-out screen stands without a ContentView, and so no session has been reported yet.
    EXPECT_FALSE(view.content());
    EXPECT_TRUE(state.handledSessions.isEmpty());

    // A stored session restoring: the bare background, no text.
    state.inputs.isRestoringSession = true;
    state.changed();
    ASSERT_TRUE(view.content());
    EXPECT_EQ(screenName(view), QStringLiteral("authLoading"));
    EXPECT_TRUE(view.screen()->autoFillBackground());
    {
        // The background is the palette's, so it follows the appearance.
        test::AppTheme appTheme;
        // Both schemes are tried on the same screen, so a colour fixed at construction would fail
        // in at least one round.
        for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            appTheme.setScheme(scheme);
            EXPECT_EQ(view.screen()->palette().color(QPalette::Window), stoneColor(StoneColor::background, scheme));
        }
    }
    // The view is never shown in this test, so isVisible() would be false for every label.
    // isVisibleTo() asks whether a label would appear if the screen did.
    for (const QLabel *text : view.screen()->findChildren<QLabel *>())
        EXPECT_FALSE(text->isVisibleTo(view.screen())) << text->objectName().toStdString();
    // Coming on screen tells the app state of the session, none here.
    EXPECT_EQ(state.handledSessions, (QList<std::optional<QString>>{std::nullopt}));
    test::pumpEvents();
    // The signed-out screen must be destroyed after the switch, not merely hidden.
    EXPECT_EQ(view.findChildren<QWidget *>(QStringLiteral("SignedOutView")).size(), 0);

    state.signIn(QStringLiteral("s1"), kvs::Verified{}, true);
    EXPECT_EQ(screenName(view), QStringLiteral("HomeView"));
    // The content made while restoring goes on to serve the signed-in session, so one new entry is
    // added to the earlier nullopt.
    EXPECT_EQ(state.handledSessions, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("s1")}));

    // Signing out drops the content; the next sign-in gets a new one, which
    // tells the app state of its session again.
    const QPointer<ContentView> content = view.content();
    state.inputs = {};
    state.sessionId.reset();
    state.changed();
    // A QPointer turns null when its object is destroyed, so this proves that the content is gone.
    EXPECT_FALSE(content);
    EXPECT_EQ(screenName(view), QStringLiteral("SignedOutView"));
    state.signIn(QStringLiteral("s1"), kvs::Verified{}, true);
    // The entries are now nullopt, "s1" and "s1": the id is the same, but the new content reports
    // it again.
    EXPECT_EQ(state.handledSessions.size(), 3);
    EXPECT_EQ(state.handledSessions.last(), QStringLiteral("s1"));
    EXPECT_EQ(view.findChildren<QWidget *>(QStringLiteral("HomeView")).size(), 1);
}

TEST(RootView, EachRouteShowsItsScreen)
{
    const kvs::Mismatch mismatch{.serverFingerprint = QStringLiteral("s"), .local = QStringLiteral("l")};
    // The key status keeps its default here, so the failed setup is what this case adds to being
    // signed in.
    AppRootRouteInputs failed{.isAuthenticated = true, .workspaceSetupFailed = true};
    AppRootRouteInputs settled{.isAuthenticated = true, .keyVerificationStatus = kvs::Verified{}};
    settled.isPostAuthShellSettled = true;
    const struct
    {
        AppRootRouteInputs inputs;
        const char *screen;
    } cases[] = {
        {{.isAuthenticated = true, .keyVerificationStatus = mismatch}, "KeySyncView"},
        {failed, "SettingUpWorkspaceView"},
        {settled, "OnboardingFlowView"},
        {{.isAuthenticated = true, .hasCompletedOnboarding = true}, "HomeView"},
    };
    // Each case gets its own state and view, so the screen comes from construction with those
    // inputs and not from a transition.
    for (const auto &c : cases) {
        RootViewState state;
        state.inputs = c.inputs;
        RootView view(state.dependencies());
        EXPECT_EQ(screenName(view), QLatin1StringView(c.screen));
        ASSERT_TRUE(view.content());
        // Comparing with the resolver ties the screen shown to the route that the same inputs
        // give.
        EXPECT_EQ(view.content()->route(), AppRootRoute::resolve(c.inputs));
    }
}

TEST(RootView, TheOutOfDateNoticeStandsBeforeEveryRouteButTheSignedOutScreen)
{
    RootViewState state;
    state.requiresAppUpdate = true;
    RootView view(state.dependencies());
    // The signed-out screen wins even though an update is required from the start.
    EXPECT_EQ(screenName(view), QStringLiteral("SignedOutView"));

    state.inputs.isRestoringSession = true;
    state.changed();
    EXPECT_EQ(screenName(view), QStringLiteral("UpdateRequiredView"));
    EXPECT_NE(qobject_cast<UpdateRequiredView *>(view.content()->screen()), nullptr);
    // While the notice stands the content holds no route, although the inputs would resolve to
    // one.
    EXPECT_FALSE(view.content()->route());

    // A mismatch would otherwise lead to the key sync screen, which appears below once the
    // requirement is lifted.
    state.signIn(QStringLiteral("s1"), kvs::Mismatch{}, true);
    EXPECT_EQ(screenName(view), QStringLiteral("UpdateRequiredView"));

    // Once the build is good enough the route decides again.
    state.requiresAppUpdate = false;
    state.changed();
    EXPECT_EQ(screenName(view), QStringLiteral("KeySyncView"));
}

TEST(RootView, AScreenStaysWhileItsRouteDoesAndTakesTheNewPayload)
{
    RootViewState state;
    // No view is listening yet, so this only prepares the state that the constructor will read.
    state.signIn(QStringLiteral("s1"), kvs::NotChecked{}, false);
    RootView view(state.dependencies());
    QWidget *const settingUp = view.screen();
    EXPECT_EQ(settingUp->objectName(), QStringLiteral("SettingUpWorkspaceView"));
    // This reference belongs to the screen's model. Using it after the next change relies on the
    // screen being kept, which the pointer comparison below checks first.
    const auto &settingUpModel = static_cast<SettingUpWorkspaceView *>(settingUp)->model();
    EXPECT_FALSE(settingUpModel.failed());

    state.inputs.workspaceSetupFailed = true;
    state.changed();
    // The failure changes what the route carries but not its kind, so the same widget must take
    // the new value.
    EXPECT_EQ(view.screen(), settingUp);
    EXPECT_TRUE(settingUpModel.failed());

    state.inputs.keyVerificationStatus = kvs::SyncPending{};
    state.changed();
    QWidget *const keySync = view.screen();
    EXPECT_EQ(keySync->objectName(), QStringLiteral("KeySyncView"));
    // SyncPending and Error both lead to the key sync screen, so the widget stays while its route
    // and its model's status move to the error.
    state.inputs.keyVerificationStatus = kvs::Error{QStringLiteral("x")};
    state.changed();
    EXPECT_EQ(view.screen(), keySync);
    EXPECT_EQ(view.content()->route(), (AppRootRoute{AppRootRoute::KeySync{kvs::Error{QStringLiteral("x")}}}));
    EXPECT_EQ(static_cast<KeySyncView *>(keySync)->model().status(),
        KeyVerificationStatus(kvs::Error{QStringLiteral("x")}));
    // The setup screen has been removed and the payload change has not added a second key sync
    // screen.
    EXPECT_EQ(screensIn(*view.content()), 1);
}

TEST(RootView, TheMainContentIsMadeAnewForEachSession)
{
    RootViewState state;
    state.signIn(QStringLiteral("s1"), kvs::Verified{}, true);
    RootView view(state.dependencies());
    // A QPointer is used because the test must later see that the widget was destroyed, which a
    // raw pointer could not show.
    const QPointer<QWidget> first = view.screen();
    EXPECT_EQ(first->objectName(), QStringLiteral("HomeView"));
    EXPECT_EQ(state.handledSessions, (QList<std::optional<QString>>{QStringLiteral("s1")}));

    // Other changes keep it.
    state.inputs.isPostAuthShellSettled = true;
    state.changed();
    EXPECT_EQ(view.screen(), first);

    // Another account without a sign-out in between.
    state.sessionId = QStringLiteral("s2");
    state.changed();
    test::pumpEvents();
    // The route is the same for both accounts, so it is the changed session id that forces the old
    // widget out.
    EXPECT_FALSE(first);
    const QPointer<QWidget> second = view.screen();
    EXPECT_EQ(second->objectName(), QStringLiteral("HomeView"));
    EXPECT_EQ(state.handledSessions, (QList<std::optional<QString>>{QStringLiteral("s1"), QStringLiteral("s2")}));

    // No session at all is reported the same way.
    state.sessionId.reset();
    state.changed();
    test::pumpEvents();
    EXPECT_FALSE(second);
    EXPECT_EQ(state.handledSessions.size(), 3);
    // The last entry is nullopt: losing the id counts as a change of session and brings a third
    // report after "s1" and "s2".
    EXPECT_FALSE(state.handledSessions.last());
    EXPECT_EQ(view.findChildren<QWidget *>(QStringLiteral("HomeView")).size(), 1);
}

TEST(RootView, ChangesMadeWhileTheAppStateHearsOfASessionAreShownAfterwards)
{
    RootViewState state;
    state.signIn(QStringLiteral("s1"), kvs::Verified{}, true);
    RootView view(state.dependencies());
    // A new session resets the key's status, which the app state announces at once.
    state.duringSessionHandling = [&state] {
        state.inputs.keyVerificationStatus = kvs::SyncPending{};
        // Calls the observer directly instead of changed(), so no events are pumped inside the
        // handler and the view is notified again while still dealing with the first change.
        state.onChange();
    };
    state.sessionId = QStringLiteral("s2");
    state.changed();
    // The order is: "s2" is recorded, the status becomes SyncPending, and the nested notice
    // arrives. The key sync screen must win over the home screen that the outer change was heading
    // for.
    EXPECT_EQ(screenName(view), QStringLiteral("KeySyncView"));
    // The entries are "s1" and "s2"; the nested change must not report the session a second time.
    EXPECT_EQ(state.handledSessions.size(), 2);
    EXPECT_EQ(screensIn(*view.content()), 1);
}
