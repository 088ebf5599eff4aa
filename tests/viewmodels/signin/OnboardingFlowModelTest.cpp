/*
 * Drives the onboarding flow from the privacy step to the connect step and on to its end, and
 * reads the outcome from the model and from the recorded analytics events. beginFlow() opens the
 * attempt and gives it an id, and continueFromPrivacy() moves on only once the privacy terms are
 * accepted. finish() logs the completion at once, starts the injected completion call from the
 * event loop, and reports a result when that call returns. Held replies let a test choose when,
 * and in which order, those calls return.
 */
#include "viewmodels/signin/OnboardingFlowModel.h"

#include "tests/services/HeldReplies.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;
using OnboardingEvent = test::RecordingAnalyticsClient::Event;

class OnboardingFlowModelTest : public ::testing::Test
{
protected:
    // Returns the names in the order they were logged. The prefix filter keeps other events out,
    // so that tests can compare the whole list exactly.
    QStringList onboardingEvents() const
    {
        QStringList names;
        for (const QString &name : analytics.client.names()) {
            if (name.startsWith(u"onboarding_"_s))
                names.append(name);
        }
        return names;
    }

    // The acceptance has to be set before continuing, since continueFromPrivacy() leaves the step
    // alone without it.
    void reachConnectStep()
    {
        flow.beginFlow();
        flow.setAcceptedPrivacy(true);
        flow.continueFromPrivacy();
    }

    test::FakeClock clock;
    test::RecordedAnalytics analytics{clock};
    test::HeldReplies<bool> completions;
    int completionCalls = 0;
    // Declared last because it uses the members above: they are built before it and destroyed
    // after it. The lambda counts each call and returns a reply that stays open until the test
    // answers it.
    OnboardingFlowModel flow{{.analytics = analytics.service, .completeOnboarding = [this] {
                                  ++completionCalls;
                                  return completions.next();
                              }}};
};

TEST_F(OnboardingFlowModelTest, StartsAtTheEncryptionStepAndOpensOneFlowAttemptAcrossAppearances)
{
    EXPECT_EQ(flow.step(), OnboardingStep::privacy);
    EXPECT_FALSE(flow.acceptedPrivacy());
    EXPECT_EQ(flow.connected(), std::nullopt);
    EXPECT_EQ(flow.flowId(), std::nullopt);

    flow.beginFlow();
    const std::optional<QString> firstId = flow.flowId();
    ASSERT_TRUE(firstId);
    EXPECT_EQ(firstId->size(), 36);
    EXPECT_EQ(*firstId, firstId->toLower());
    // A second appearance keeps the attempt's id but logs onboarding_started again, hence one id
    // and two events.
    flow.beginFlow();

    EXPECT_EQ(flow.flowId(), firstId);
    const QList<OnboardingEvent> started = analytics.client.named(u"onboarding_started"_s);
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[1][u"step"_s], AnalyticsValue(u"privacy"_s));
}

TEST_F(OnboardingFlowModelTest, ContinueNeedsTheAcceptanceAndTheToggleLogsEachTurnOn)
{
    flow.beginFlow();
    // Drops what beginFlow() logged, so the exact list below starts with the first press.
    analytics.client.clear();
    // changed() also reports other fields, such as the acceptance, so only changes of the step are
    // counted.
    int stepChanges = 0;
    QObject::connect(&flow, &OnboardingFlowModel::changed,
        [&](OnboardingFlowModel::Field field) { stepChanges += field == OnboardingFlowModel::Field::step ? 1 : 0; });

    flow.continueFromPrivacy();
    EXPECT_EQ(flow.step(), OnboardingStep::privacy);
    EXPECT_TRUE(onboardingEvents().isEmpty());

    // On, on, off: the repeated value logs nothing and neither does switching off, so these three
    // calls leave one event. Switching on again below adds the second.
    flow.setAcceptedPrivacy(true);
    flow.setAcceptedPrivacy(true);
    flow.setAcceptedPrivacy(false);
    flow.continueFromPrivacy();
    EXPECT_EQ(flow.step(), OnboardingStep::privacy) << "switched off again";
    flow.setAcceptedPrivacy(true);
    flow.continueFromPrivacy();
    // The flow is already at the connect step, so this press changes nothing and logs nothing,
    // which keeps the step count at 1.
    flow.continueFromPrivacy();

    EXPECT_EQ(flow.step(), OnboardingStep::connect);
    EXPECT_EQ(stepChanges, 1);
    EXPECT_EQ(onboardingEvents(),
        (QStringList{u"onboarding_privacy_accepted"_s, u"onboarding_privacy_accepted"_s, u"onboarding_step_completed"_s,
            u"onboarding_step_viewed"_s}));
    EXPECT_EQ(analytics.client.last(u"onboarding_step_completed"_s)[u"step"_s], AnalyticsValue(u"privacy"_s));
    EXPECT_EQ(analytics.client.last(u"onboarding_step_viewed"_s)[u"step"_s], AnalyticsValue(u"connect"_s));
    EXPECT_EQ(analytics.client.last(u"onboarding_privacy_accepted"_s).parameters.keys(), QStringList{u"session_id"_s})
        << "no parameters of its own";
}

TEST_F(OnboardingFlowModelTest, TheLaterConnectionReportWinsAndChoosingAnotherClearsItOnly)
{
    reachConnectStep();
    const std::optional<QString> flowId = flow.flowId();

    flow.providerKeyAdded();
    // An empty ConnectedAccount is not the same as nullopt: the first means connected with no id
    // known, the second means not connected.
    EXPECT_EQ(flow.connected(), ConnectedAccount{}) << "no account id reported";
    flow.accountConnected(u"acc-1"_s);
    EXPECT_EQ(flow.connected(), ConnectedAccount{u"acc-1"_s});

    // Drops the connection alone. The step and the flow id stay, so the user chooses again within
    // the same attempt.
    flow.chooseAnotherProvider();
    EXPECT_EQ(flow.connected(), std::nullopt);
    EXPECT_EQ(flow.step(), OnboardingStep::connect);
    EXPECT_EQ(flow.flowId(), flowId);
}

// skipped is what the user chose and decides the disposition; persisted is what the completion
// answers and decides the persisted text. The four rows cover every pairing, since neither may
// influence the other.
struct OnboardingFinishCase
{
    const char *name;
    bool skipped;
    bool persisted;
    const char *disposition;
    const char *persistedText;
};

TEST_F(OnboardingFlowModelTest, FinishingCompletesThenReportsTheOutcomeOnce)
{
    const OnboardingFinishCase cases[] = {
        {"start, stored", false, true, "completed", "success"},
        {"set up later, stored", true, true, "skipped", "success"},
        {"backend unreachable", true, false, "skipped", "failure"},
        {"start, not stored", false, false, "completed", "failure"},
    };
    for (const OnboardingFinishCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the model, whose lambda refers to it, so it is destroyed after the
        // model.
        test::HeldReplies<bool> held;
        OnboardingFlowModel model{
            {.analytics = analytics.service, .completeOnboarding = [&held] { return held.next(); }}};
        model.beginFlow();
        model.setAcceptedPrivacy(true);
        model.continueFromPrivacy();
        analytics.client.clear();

        model.finish(c.skipped);
        // Logged by finish() itself. The result event is not there yet, because it has to wait for
        // the completion's answer.
        EXPECT_EQ(onboardingEvents(), QStringList{u"onboarding_completed"_s});
        EXPECT_EQ(analytics.client.last(u"onboarding_completed"_s)[u"total_steps"_s], AnalyticsValue(2));
        EXPECT_EQ(held.count(), 0) << "the completion starts after this call";
        test::pumpEvents();
        // Answering reply 0 below needs a call that has been made, so the test stops here if there
        // is none.
        ASSERT_EQ(held.count(), 1);

        held.succeed(0, c.persisted);
        const OnboardingEvent result = analytics.client.last(u"onboarding_result"_s);
        EXPECT_EQ(result[u"flow_id"_s], AnalyticsValue(*model.flowId()));
        EXPECT_EQ(result[u"disposition"_s], AnalyticsValue(QString::fromLatin1(c.disposition)));
        EXPECT_EQ(result[u"last_step"_s], AnalyticsValue(u"connect"_s));
        EXPECT_EQ(result[u"persisted"_s], AnalyticsValue(QString::fromLatin1(c.persistedText)));
    }
}

TEST_F(OnboardingFlowModelTest, EveryPressCompletesButOnlyTheFirstToReturnReportsAndTheFlowMayBeGone)
{
    // The lambda captures the test and not the model, so it can still be called after the model is
    // deleted.
    auto model = std::make_unique<OnboardingFlowModel>(
        OnboardingFlowModel::Dependencies{.analytics = analytics.service, .completeOnboarding = [this] {
                                              ++completionCalls;
                                              return completions.next();
                                          }});
    model->beginFlow();
    model->finish(true);
    model->finish(true);
    // Deleted before the event loop has run, so neither completion has started yet. Both must
    // still run, which the count of 2 confirms.
    model.reset();
    test::pumpEvents();
    ASSERT_EQ(completions.count(), 2);

    // The second press is answered first, with false, and that is what gets reported as "failure".
    // The first press's true comes later and adds no event.
    completions.succeed(1, false);
    completions.succeed(0, true);

    const QList<OnboardingEvent> results = analytics.client.named(u"onboarding_result"_s);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0][u"last_step"_s], AnalyticsValue(u"privacy"_s));
    EXPECT_EQ(results[0][u"persisted"_s], AnalyticsValue(u"failure"_s)) << "the one that returned first";
}

// Without beginFlow() there is no flow id to report under, so no result is logged. The completion
// still runs, so the end of onboarding does not depend on the analytics.
TEST_F(OnboardingFlowModelTest, AFlowNeverShownCompletesWithoutAResult)
{
    flow.finish(false);
    test::pumpEvents();
    ASSERT_EQ(completionCalls, 1);
    completions.succeed(0, true);
    EXPECT_TRUE(analytics.client.named(u"onboarding_result"_s).isEmpty());
}

} // namespace
} // namespace quorell
