#include "ui/signin/OnboardingFlowView.h"

#include "base/notify/NotificationBus.h"
#include "models/workspace/ProviderAccount.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "services/account/AccountSession.h"
#include "services/account/AccountSession.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/provideraccounts/SignedInProviderAccounts.h"
#include "services/roles/RoleService.h"
#include "tests/services/AuthTestFixture.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/NamedSheets.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/signin/EncryptionStepView.h"
#include "ui/signin/FirstConnectionReadyView.h"
#include "viewmodels/signin/OnboardingFlowModel.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;
using FirstConnectionKind = FirstConnectionReadyModel::State::Kind;

// The account id "acc-1" is the one the tests report as newly created, and the provider
// "anthropic" is what the ready screen shows as "Anthropic Claude".
QJsonObject onboardingOmbry()
{
    return QJsonObject{{u"id"_s, u"r1"_s}, {u"wyrle_id"_s, u"w1"_s}, {u"name"_s, u"Ombry"_s},
        {u"created_by"_s, u"u1"_s}, {u"created_at"_s, u"2025-01-06T09:00:00Z"_s},
        {u"updated_at"_s, u"2025-01-06T09:00:00Z"_s}, {u"provider_account_id"_s, u"acc-1"_s},
        {u"provider"_s, u"anthropic"_s}, {u"model"_s, u"claude"_s}};
}

// The flow over the real session service, signed in as "uid-a" with the
// identity client, and a fake backend for the check and the completion.
class OnboardingFlowViewTest : public test::AuthServiceTest
{
protected:
    void SetUp() override
    {
        test::AuthServiceTest::SetUp();
        // The same user whose uid the account session below is built with, so the session service
        // and the account services agree on who is signed in.
        identity.user = userA();
        appState = test::makeQuietAppState(journeys, bus, defaults);
        // The roles and the provider accounts are members and exist before this runs. The provider
        // accounts were built over an empty slot, which is filled here, before show() hands them
        // to a view.
        accountSession.expose(providerAccountsSlot,
            accountSession.make<ProviderAccountService>(ProviderAccountService::Dependencies{.api = api,
                .session = accountSession,
                .notifications = bus,
                .clock = clock}));
    }
    void TearDown() override
    {
        // Events are processed after the view has gone, so deferred deletions and queued calls run
        // while the services they may use still exist.
        view.reset();
        test::pumpEvents();
    }

    OnboardingFlowView &show()
    {
        // The services are passed by reference from the fixture, so the view must be destroyed
        // before them.
        view = std::make_unique<OnboardingFlowView>(OnboardingServices{.auth = service(),
            .appState = *appState,
            .analytics = analytics,
            .announcer = announcer,
            .roles = roles,
            .providerAccounts = providerAccounts,
            .makeLegalPage = test::namedLegalPages(),
            .makeAddProviderKeySheet = test::namedAddProviderKeySheet()});
        view->resize(720, 760);
        view->show();
        test::pumpEvents();
        return *view;
    }
    template <typename T = QWidget>
    T *content() const
    {
        // Null when the flow is on a step of another type, which lets a test check for the step by
        // asking for its class.
        return qobject_cast<T *>(view->content());
    }
    void click(const char *name) const
    {
        auto *button = view->findChild<QAbstractButton *>(QString::fromLatin1(name));
        // A failure leaves only this helper, so the test continues. The name is printed to tell
        // which button was missing.
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Accepts and continues to the connection content.
    void passEncryptionStep()
    {
        click("encryptionAcceptance");
        click("encryptionContinue");
        test::pumpEvents();
        ASSERT_EQ(view->content()->objectName(), u"AddProviderKeySheet"_s);
        // The step fades in through a graphics effect that is removed at the end. Continuing
        // earlier could save a picture of a half-faded step.
        ASSERT_TRUE(test::pumpUntil([&] { return !view->content()->graphicsEffect(); })) << "the step fades in";
    }
    template <typename F>
    F callback(const char *name) const
    {
        // F must be exactly the type stored in the property. Otherwise value() gives an empty
        // std::function, and calling that throws. The result is a copy, so it stays callable even
        // if the content is replaced.
        return view->content()->property(name).value<F>();
    }
    // Leaves out events without the onboarding_ prefix, so unrelated analytics cannot disturb an
    // exact comparison.
    QStringList onboardingEvents() const
    {
        QStringList names;
        for (const QString &name : analyticsClient.names())
            if (name.startsWith(u"onboarding_"_s))
                names.append(name);
        return names;
    }
    // Returns once the check has an outcome, whether success or failure, or null if the flow is
    // not on that step. Callers must test the pointer.
    FirstConnectionReadyView *checkAnswered()
    {
        auto *check = content<FirstConnectionReadyView>();
        EXPECT_TRUE(check);
        if (check) {
            EXPECT_TRUE(test::pumpUntil([&] { return check->model().state().kind != FirstConnectionKind::checking; }));
        }
        return check;
    }

    test::RecordingAnnouncer announcer;
    test::RecordingSignposter signposter;
    RunLoopObservers runLoop;
    // Declared after the signposter and the run loop it is built from. The same rule orders the
    // members below: each comes after what it uses, and the view is last so that it goes first.
    Journeys journeys{signposter, runLoop};
    NotificationBus bus;
    std::unique_ptr<AppState> appState;
    OptionalRef<ProviderAccountService> providerAccountsSlot;
    AccountSession accountSession{userA().uid};
    RoleService roles{{.api = api, .clock = clock, .session = accountSession, .notifications = bus}};
    SignedInProviderAccounts providerAccounts{providerAccountsSlot};
    test::AppTheme appTheme;
    std::unique_ptr<OnboardingFlowView> view;
};

TEST_F(OnboardingFlowViewTest, ANewAccountPassesBothStepsAndStartsOnceOmbryAnswers)
{
    backend.on("GET", "/api/v1/roles/personal-ombry").always(fake::Reply::json(onboardingOmbry()));
    backend.on("PUT", "/api/v1/auth/me").always(fake::Reply::json(userJson(u"u1"_s, u"Ada"_s)));
    show();
    ASSERT_TRUE(content<EncryptionStepView>());
    EXPECT_EQ(onboardingEvents(), QStringList{u"onboarding_started"_s});
    test::grabAndSave(*view, u"OnboardingEncryptionStep"_s);

    passEncryptionStep();
    // These properties are what the flow passed to the key sheet: an introduction to connecting,
    // and no provider chosen in advance.
    EXPECT_TRUE(view->content()->property("introducesConnecting").toBool());
    EXPECT_EQ(view->content()->property("initialProvider").toString(), QString());
    test::grabAndSave(*view, u"OnboardingConnectStep"_s);

    // The content reports a saved connection from inside its callbacks, twice in one go.
    QWidget *connection = view->content();
    // The first two reports carry no account id and the third brings "acc-1". Switching at the
    // first would lose the id, so the flow has to gather all three before it moves on.
    callback<std::function<void()>>("onComplete")();
    callback<std::function<void()>>("onProviderKeyAdded")();
    callback<std::function<void(const QString &)>>("onAccountCreated")(u"acc-1"_s);
    EXPECT_EQ(view->content(), connection) << "switched on the next pass of the event loop";

    test::pumpEvents();
    FirstConnectionReadyView *check = checkAnswered();
    ASSERT_TRUE(check);
    // The id from the last of the three reports reached the check.
    EXPECT_EQ(check->model().accountId(), u"acc-1"_s);
    EXPECT_EQ(check->model().state().provider, u"Anthropic Claude"_s);
    test::pumpEvents();
    test::grabAndSave(*view, u"OnboardingConnectionReady"_s);

    click("firstConnectionStart");
    // Recorded during the click, while onboarding_result has to wait for the profile request to be
    // answered.
    EXPECT_EQ(analyticsClient.last(u"onboarding_completed"_s)[u"total_steps"_s], AnalyticsValue(2));
    ASSERT_TRUE(test::pumpUntil([&] { return !analyticsClient.named(u"onboarding_result"_s).isEmpty(); }));
    EXPECT_TRUE(collaborators.onboardingCompleted);
    const auto result = analyticsClient.last(u"onboarding_result"_s);
    EXPECT_EQ(result[u"disposition"_s], AnalyticsValue(u"completed"_s));
    EXPECT_EQ(result[u"last_step"_s], AnalyticsValue(u"connect"_s));
    EXPECT_EQ(result[u"persisted"_s], AnalyticsValue(u"success"_s));
    // Both events of one run share the flow's id, so the result can be matched with its start.
    EXPECT_EQ(result[u"flow_id"_s], AnalyticsValue(*view->model().flowId()));
}

TEST_F(OnboardingFlowViewTest, SetUpLaterLeavesAtOnceEvenWhenTheBackendIsDown)
{
    // The gate keeps the request unanswered until the test releases it, which separates what
    // happens at once from what waits for the backend.
    const std::shared_ptr<fake::Gate> save = backend.on("PUT", "/api/v1/auth/me").hold();
    show();
    passEncryptionStep();

    click("addProviderKeySetUpLater");
    test::pumpEvents();
    EXPECT_TRUE(collaborators.onboardingCompleted) << "the local flag, before the backend answers";
    // The request must be on its way before the view is destroyed, or the test would not cover an
    // answer that arrives late.
    ASSERT_TRUE(test::pumpUntil([&] { return save->hasArrived(); }));
    // Nothing is reported yet, because whether the choice was persisted is still unknown.
    EXPECT_TRUE(analyticsClient.named(u"onboarding_result"_s).isEmpty());

    view.reset();
    // The 503 turns persisted into "failure" but leaves the disposition at "skipped": the user's
    // choice and the save are reported separately.
    save->release(fake::Reply::json(QJsonObject{{u"detail"_s, u"unavailable"_s}}, 503));
    ASSERT_TRUE(test::pumpUntil([&] { return !analyticsClient.named(u"onboarding_result"_s).isEmpty(); }))
        << "reported after the flow is gone";
    const auto result = analyticsClient.last(u"onboarding_result"_s);
    EXPECT_EQ(result[u"disposition"_s], AnalyticsValue(u"skipped"_s));
    EXPECT_EQ(result[u"last_step"_s], AnalyticsValue(u"connect"_s));
    EXPECT_EQ(result[u"persisted"_s], AnalyticsValue(u"failure"_s));
}

TEST_F(OnboardingFlowViewTest, ChoosingAnotherProviderBringsAFreshConnectionContent)
{
    // A 500 makes the check end in checkFailed, the state from which another provider is chosen
    // here.
    backend.on("GET", "/api/v1/roles/personal-ombry")
        .always(fake::Reply::json(QJsonObject{{u"detail"_s, u"x"_s}}, 500));
    show();
    passEncryptionStep();
    // Tracks the first key sheet. Comparing addresses would not do, since a new widget may reuse
    // the old one's memory.
    QPointer<QWidget> first = view->content();
    callback<std::function<void()>>("onProviderKeyAdded")();
    test::pumpEvents();
    FirstConnectionReadyView *check = checkAnswered();
    ASSERT_TRUE(check);
    // Only onProviderKeyAdded was called, so the check runs without an id, unlike in the first
    // test.
    EXPECT_EQ(check->model().accountId(), std::nullopt) << "no account id reported";
    EXPECT_EQ(check->model().state().kind, FirstConnectionKind::checkFailed);

    const std::optional<QString> flowId = view->model().flowId();
    click("firstConnectionChooseAnother");
    test::pumpEvents();
    EXPECT_EQ(view->content()->objectName(), u"AddProviderKeySheet"_s);
    EXPECT_TRUE(first.isNull()) << "the first content is gone; this one starts afresh";
    EXPECT_EQ(view->model().step(), OnboardingStep::connect);
    // Going back continues the same run, so the id must not change, or the analytics would count
    // two flows.
    EXPECT_EQ(view->model().flowId(), flowId);
}

TEST_F(OnboardingFlowViewTest, TheFlowMayGoWhileItsCheckIsInFlight)
{
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/roles/personal-ombry").hold();
    show();
    passEncryptionStep();
    callback<std::function<void(const QString &)>>("onAccountCreated")(u"acc-1"_s);
    test::pumpEvents();
    // Waits for the request to arrive so that destroying the view really happens in mid-check.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

    view.reset();
    // A successful answer with nobody left to receive it: it must not reach the destroyed view,
    // nor announce a result.
    held->release(fake::Reply::json(onboardingOmbry()));
    test::pumpEvents();
    EXPECT_TRUE(announcer.texts().isEmpty());
}

} // namespace
} // namespace quorell
