// The provider-setup events of the form's saves: the attempt each save
// opens, its start and result, and the failures the user was shown.

#include "tests/viewmodels/settings/ProviderKeyFormFixture.h"
#include "viewmodels/settings/LocalServerKeyForm.h"

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using TextMap = ProviderAccountsAPI::TextMap;

// Saves in these tests are often left suspended after the event of interest has been logged. The
// checks read the newest event of a name through param, so a value needed later, such as an
// attempt id, must be copied before the next save replaces it.
class ProviderKeyFormSetupAnalyticsTest : public ProviderKeyFormTest
{
protected:
    // A save still waiting for its probe ends with the form.
    void TearDown() override
    {
        // One failure settles whatever still waits in the three queues; the pump then lets those
        // saves run out before the base class takes its fixtures down.
        const std::exception_ptr gone = httpFailure(500);
        manager.probes.failWaiting(gone);
        manager.creates.failWaiting(gone);
        manager.initializations.failWaiting(gone);
        pumpEvents();
        ProviderKeyFormTest::TearDown();
    }

    void answerProbe(const char *status, std::optional<TextMap> details = std::nullopt)
    {
        manager.probes.calls.last().reply.finish(probeReply(status, std::move(details)));
        pumpEvents();
    }
};

} // namespace

TEST_F(ProviderKeyFormSetupAnalyticsTest, TheIntentNamesTheFlowTheRetryAndTheConnection)
{
    ProviderKeyFormViewModel &f = readyForm("Hermes");
    f.localServer()->setLocalBaseUrl(u8("http://127.0.0.1:8642"));
    // The connection in the event is the cleaned transport: " DIRECT " is reported as "direct".
    f.localServer()->setHermesTransport(u8(" DIRECT "));
    startSave();
    // Kept now, because the second save logs an intent of its own and param would then return that
    // one.
    const QString firstId = param("provider_setup_intent", "attempt_id");
    EXPECT_EQ(param("provider_setup_intent", "flow_id"), u8("flow-1"));
    EXPECT_EQ(param("provider_setup_intent", "retry_of"), u8("none"));
    EXPECT_EQ(param("provider_setup_intent", "origin"), u8("manual"));
    EXPECT_EQ(param("provider_setup_intent", "selected_connection"), u8("direct"));
    EXPECT_EQ(param("provider_setup_intent", "provider"), u8("hermes"));
    EXPECT_EQ(param("provider_setup_intent", "action"), u8("save"));
    EXPECT_EQ(param("provider_setup_started", "attempt_id"), firstId);
    EXPECT_EQ(param("provider_setup_started", "cache_hit"), u8("none"));
    ASSERT_TRUE(f.saveAttempt());
    EXPECT_EQ(f.saveAttempt()->id, firstId);

    answerProbe("unreachable");
    // A warning leaves its attempt open, so this save gets a new id and names the first attempt in
    // retry_of.
    startSave(true);
    EXPECT_EQ(param("provider_setup_intent", "retry_of"), firstId) << "the warned attempt is still open";
    EXPECT_NE(param("provider_setup_intent", "attempt_id"), firstId);
    answerProbe("healthy");
    manager.creates.calls.last().reply.fail(httpFailure(500, std::nullopt));
    pumpEvents();

    // The attempt is dropped by hand, so the next save finds no open one to refer to and retry_of
    // returns to "none".
    service().discardAttempt(f.saveAttempt()->id);
    startSave();
    EXPECT_EQ(param("provider_setup_intent", "retry_of"), u8("none")) << "a closed attempt is no retry";
}

TEST_F(ProviderKeyFormSetupAnalyticsTest, TheProviderIsACatalogSlugOrUnknown)
{
    // "OpenAI" matches the catalog after lower-casing. The misspelt "opnai" matches nothing and is
    // sent as "unknown", so free text typed by the user does not reach the event.
    const std::pair<const char *, const char *> cases[] = {{"OpenAI", "openai"}, {"opnai", "unknown"},
        {"claude_agent", "claude_agent"}};
    for (const auto &[typed, sent] : cases) {
        SCOPED_TRACE(typed);
        readyForm(typed).setApiKey(u8("sk-1"));
        startSave();
        EXPECT_EQ(param("provider_setup_intent", "provider"), u8(sent));
        answerProbe("healthy");
        // The failed create ends this save, so none is left running when the next row begins.
        manager.creates.calls.last().reply.fail(httpFailure(500, std::nullopt));
        pumpEvents();
    }
}

TEST_F(ProviderKeyFormSetupAnalyticsTest, ResultsCarryTheOutcomeCategoryRelayAndDuration)
{
    struct Case
    {
        const char *provider;
        const char *relay;
    };
    // The relay does not apply to openai and is "unknown" for hermes; a provider outside the
    // catalog, my_llm, is also "unknown".
    for (const Case &c : {Case{"openai", "not_applicable"}, Case{"hermes", "unknown"}, Case{"my_llm", "unknown"}}) {
        SCOPED_TRACE(c.provider);
        ProviderKeyFormViewModel &f = readyForm(c.provider);
        f.setApiKey(u8("sk-1"));
        // Not every provider has the local server part, so the pointer is tested before use.
        if (LocalServerKeyForm *local = f.localServer())
            local->setLocalBaseUrl(u8("http://127.0.0.1:1"));
        startSave();
        // The clock moves once during the probe and once during the create: 1500 + 504 = 2004 ms,
        // the duration expected below. Timing from the probe's answer would give 504.
        clock.advance(1500ms);
        answerProbe("healthy");
        clock.advance(504ms);
        manager.creates.calls.last().reply.finish(ProviderAccount{.id = u8("pa-1")});
        pumpEvents();
        manager.initializations.calls.last().reply.finish();
        pumpEvents();
        EXPECT_EQ(param("provider_setup_result", "outcome"), u8("success"));
        EXPECT_EQ(param("provider_setup_result", "failure_category"), u8("none"));
        EXPECT_EQ(param("provider_setup_result", "resolved_route"), u8("unknown"));
        EXPECT_EQ(param("provider_setup_result", "relay_state"), u8(c.relay));
        EXPECT_EQ(client.last(u8("provider_setup_result"))[u8("duration_ms")], AnalyticsValue(2004))
            << "timed from the intent";
    }
}

TEST_F(ProviderKeyFormSetupAnalyticsTest, AFailedCreateIsClassifiedAndShownAtOnce)
{
    readyForm("openai").setApiKey(u8("sk-1"));
    startSave();
    answerProbe("healthy");
    // A 401 from the create is classified as auth_required, while a probe that answers "invalid"
    // becomes auth_rejected in the next test.
    manager.creates.calls.last().reply.fail(httpFailure(401, std::nullopt));
    pumpEvents();
    EXPECT_EQ(param("provider_setup_result", "outcome"), u8("failure"));
    EXPECT_EQ(param("provider_setup_result", "failure_category"), u8("auth_required"));
    EXPECT_EQ(param("provider_setup_error_shown", "failure_category"), u8("auth_required"));
    // The save itself reports this failure as shown; no report call is needed, unlike a failure
    // found by the probe.
    EXPECT_EQ(countOf("provider_setup_error_shown"), 1);
}

TEST_F(ProviderKeyFormSetupAnalyticsTest, ARefusedKeyIsAShownFailureReportedOnce)
{
    ProviderKeyFormViewModel &f = readyForm("openai");
    f.setApiKey(u8("sk-1"));
    startSave();
    answerProbe("invalid");
    EXPECT_EQ(param("provider_setup_result", "outcome"), u8("failure"));
    EXPECT_EQ(param("provider_setup_result", "failure_category"), u8("auth_rejected"));
    EXPECT_EQ(param("provider_setup_result", "resolved_route"), u8("cloud"));
    EXPECT_EQ(param("provider_setup_result", "relay_state"), u8("not_applicable"));
    // The probe failure is held together with its attempt and category until the view reports it,
    // so the event can name the right attempt.
    ASSERT_TRUE(f.shownPreflightFailure());
    EXPECT_EQ(f.shownPreflightFailure()->attempt, *f.saveAttempt());
    EXPECT_EQ(f.shownPreflightFailure()->category, AnalyticsFailureCategory::authRejected);
    EXPECT_EQ(countOf("provider_setup_error_shown"), 0) << "reported when the view shows it";

    // The second call must add nothing, since a view may report the same failure again.
    f.reportPreflightFailureShown();
    f.reportPreflightFailureShown();
    EXPECT_EQ(countOf("provider_setup_error_shown"), 1);
    EXPECT_EQ(param("provider_setup_error_shown", "failure_category"), u8("auth_rejected"));

    // Replacing the message drops the held failure, so the report call after it finds nothing to
    // log.
    f.setPreflightProbeMessage(u8("replaced"));
    EXPECT_EQ(f.shownPreflightFailure(), std::nullopt);
    f.reportSaveFailureShown();
    EXPECT_EQ(countOf("provider_setup_error_shown"), 1) << "nothing is shown";
}

TEST_F(ProviderKeyFormSetupAnalyticsTest, AProbeFailingAfterTheSheetClosedIsCancelled)
{
    // Both ways a probe can go wrong are covered, an "error" answer and a failed request, since
    // each could handle the closed sheet differently.
    for (const bool requestFails : {false, true}) {
        SCOPED_TRACE(requestFails);
        ProviderKeyFormViewModel &f = readyForm("openai");
        f.setApiKey(u8("sk-1"));
        startSave();
        // The sheet closes before the answer, so the result is cancelled with category "none" and
        // no failure is held as shown.
        f.setAddFormOnScreen(false);
        if (requestFails) {
            manager.probes.calls.last().reply.fail(httpFailure(500, std::nullopt));
            pumpEvents();
        } else {
            answerProbe("error");
        }
        EXPECT_EQ(param("provider_setup_result", "outcome"), u8("cancelled"));
        EXPECT_EQ(param("provider_setup_result", "failure_category"), u8("none"));
        EXPECT_EQ(f.shownPreflightFailure(), std::nullopt);
        EXPECT_TRUE(f.preflightProbeMessage()) << "the fields are still updated";
    }
}

TEST_F(ProviderKeyFormSetupAnalyticsTest, AFailedProbeRequestIsClassified)
{
    ProviderKeyFormViewModel &f = readyForm("openai");
    f.setApiKey(u8("sk-1"));
    startSave();
    // The HTTP status decides the category: 404 becomes not_found, in the result event and in the
    // failure held for the view.
    manager.probes.calls.last().reply.fail(httpFailure(404, std::nullopt));
    pumpEvents();
    EXPECT_EQ(param("provider_setup_result", "failure_category"), u8("not_found"));
    ASSERT_TRUE(f.shownPreflightFailure());
    EXPECT_EQ(f.shownPreflightFailure()->category, AnalyticsFailureCategory::notFound);
}
