/*
 * Drives the Microsoft device-code sign-in model against hand-answered backend calls and a clock
 * that moves only when a test advances it. A sign-in asks for a code, then waits and polls until
 * the reply ends the flow. A direct sign-in ends in success, while one with discovery goes on to
 * choose a subscription, a resource and a deployment, and then signs in again for that deployment.
 * Form and model share their state, so tests act on the model and check both. The demo test at the
 * end runs the same path with no hand-made replies.
 */
#include "viewmodels/aiconnections/AzureEntraSignInModel.h"

#include "tests/viewmodels/aiconnections/SignInModelFixture.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using EntraPhase = AzureOpenAIKeyForm::AzureAuthCase;
namespace api = ProviderAccountsAPI;

// The interval sets the wait before the first poll, and between polls when a reply brings no
// retryAfter. The default of 5 is why most tests step the clock by 5s.
api::AzureEntraDeviceCodeResponse entraCode(const char *flowId, qint64 interval = 5)
{
    return {.flowId = test::u8(flowId),
        .userCode = test::u8("MS-CODE"),
        .verificationUrl = test::u8("https://microsoft.example/devicelogin"),
        .expiresIn = 900,
        .interval = interval};
}

// Leaving retryAfter out keeps the code's own interval for the next wait. An accountId accompanies
// the complete replies here, not the pending or authorized ones.
api::AzureEntraPollResponse entraReply(const char *status, std::optional<qint64> retryAfter = std::nullopt,
    std::optional<QString> accountId = std::nullopt)
{
    return {.status = test::u8(status), .retryAfter = retryAfter, .accountId = std::move(accountId)};
}

// An Entra form whose fields are complete, for direct sign-in or discovery.
void fillEntraForm(ProviderKeyFormViewModel &form, bool discover)
{
    form.setDisplayName(QStringLiteral("Work Azure"));
    form.setAcceptedPrivacy(true);
    form.azure()->setAzureAuthMode(QStringLiteral("entra"));
    form.azure()->setAzureTenantId(QStringLiteral("0b7e0f8a-1c2d-4e5f-8a9b-0c1d2e3f4a5b"));
    // With discovery on, endpoint and deployment stay unset, because the model fills them in later
    // from the chosen resource and deployment.
    if (discover) {
        form.azure()->setAzureDiscoverResources(true);
    } else {
        form.azure()->setAzureResourceEndpoint(QStringLiteral("https://work.openai.azure.com"));
        form.azure()->setAzureDeploymentName(QStringLiteral("chat"));
    }
}

class AzureEntraSignInModelTest : public test::SignInModelTest
{
protected:
    void SetUp() override
    {
        form = sharedForm("azure_openai");
        model = std::make_unique<AzureEntraSignInModel>(form, clock, clipboard);
    }
    // The model is destroyed before the base teardown, so nothing still uses the form, clock or
    // clipboard while the base winds down.
    void TearDown() override
    {
        model.reset();
        test::SignInModelTest::TearDown();
    }

    void signInWith(api::AzureEntraDeviceCodeResponse code)
    {
        // Comparing with the earlier count lets the helper serve a second sign-in in the same
        // test, where the list already holds a call. The last pump lets the model take in the code
        // and begin its wait before a test moves the clock. A failed ASSERT in here leaves only
        // the helper, not the test that called it.
        const qsizetype before = manager.entraCodes.calls.size();
        model->signIn();
        ASSERT_TRUE(test::pumpUntil([&] { return manager.entraCodes.calls.size() > before; }));
        manager.entraCodes.calls.last().reply.finish(std::move(code));
        test::pumpEvents();
    }
    // Answers the poll due after wait.
    void pollAnswered(std::chrono::milliseconds wait, api::AzureEntraPollResponse reply)
    {
        // Exactly one poll must go out during the advance, so wait has to cover what is left of
        // the model's wait. If 6s of a 7s wait have already passed, 1s is enough.
        const qsizetype before = manager.entraPolls.calls.size();
        advance(wait);
        ASSERT_EQ(manager.entraPolls.calls.size(), before + 1);
        manager.entraPolls.calls.last().reply.finish(std::move(reply));
        test::pumpEvents();
    }
    // Signs in with discovery until the subscriptions are listed.
    void reachChoosers(QList<api::AzureSubscription> subscriptions)
    {
        // In a sign-in with discovery the reply that opens the choosers is authorized, where a
        // direct sign-in ends with complete. Afterwards flow-1 is still open at the backend, and
        // later reads and cancels name it. An empty list passed in gives the state where no
        // subscription was found.
        fillEntraForm(*form, true);
        signInWith(entraCode("flow-1"));
        pollAnswered(5s, entraReply("authorized"));
        ASSERT_EQ(manager.subscriptions.calls.size(), 1);
        manager.subscriptions.calls.last().reply.finish(std::move(subscriptions));
        test::pumpEvents();
    }

    std::shared_ptr<ProviderKeyFormViewModel> form;
    std::unique_ptr<AzureEntraSignInModel> model;
};

TEST_F(AzureEntraSignInModelTest, ADirectSignInPollsUntilTheConnectionIsAuthorized)
{
    fillEntraForm(*form, false);
    EXPECT_EQ(model->introText(),
        QStringLiteral(
            "Quorell will show a Microsoft code. Sign in with an account that can use this Azure resource."));
    EXPECT_EQ(model->signInButtonText(), QStringLiteral("Sign in with Microsoft"));
    EXPECT_FALSE(model->showsCancel());

    // The request is made by hand here instead of through signInWith, so that the state between
    // the press and the arrival of the code can be checked.
    model->signIn();
    ASSERT_TRUE(test::pumpUntil([&] { return !manager.entraCodes.calls.isEmpty(); }));
    EXPECT_TRUE(model->showsStartingRow());
    EXPECT_FALSE(model->signInEnabled());
    EXPECT_TRUE(model->showsCancel());
    manager.entraCodes.calls.last().reply.finish(entraCode("flow-1"));
    test::pumpEvents();
    EXPECT_TRUE(model->showsCode());
    EXPECT_EQ(model->statusText(), QStringLiteral("Waiting for Microsoft sign-in…"));
    EXPECT_EQ(model->signInButtonText(), QStringLiteral("Sign In Again"));

    pollAnswered(5s, entraReply("pending"));
    pollAnswered(5s, entraReply("complete", std::nullopt, QStringLiteral("acct-az")));
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraPhase::success);
    EXPECT_EQ(model->statusText(), QStringLiteral("Authorized. Choose Add to finish setup."));
    EXPECT_FALSE(model->showsSignInButton());
    EXPECT_FALSE(model->showsCancel());
    EXPECT_TRUE(test::pumpUntil([&] { return manager.entraPolls.calls.size() == 2; }));
    // A minute would hold twelve waits of 5s, so a loop that outlived the complete reply would
    // show up as extra polls.
    advance(1min);
    EXPECT_EQ(manager.entraPolls.calls.size(), 2);
}

TEST_F(AzureEntraSignInModelTest, ARetryAfterSetsTheNextWaitButNeverUnderASecond)
{
    fillEntraForm(*form, false);
    // A code interval of 0 is raised to one second, and so is the retryAfter of 0 in the first
    // reply. A poll sent at once would already be counted before pollAnswered starts and would
    // make it fail.
    signInWith(entraCode("flow-1", 0));
    pollAnswered(1s, entraReply("pending", 0));
    pollAnswered(1s, entraReply("pending", 7));
    // The reply asked for 7s. After 6s the count is still 2, and the one further second below
    // brings the third poll.
    advance(6s);
    EXPECT_EQ(manager.entraPolls.calls.size(), 2);
    pollAnswered(1s, entraReply("expired"));
    EXPECT_EQ(model->statusText(), QStringLiteral("The code expired. Start again."));
    EXPECT_EQ(model->signInButtonText(), QStringLiteral("Sign In Again"));
    EXPECT_TRUE(model->signInEnabled());
    // Expired ends the loop, so the count stays at 3 until the person signs in again.
    advance(1min);
    EXPECT_EQ(manager.entraPolls.calls.size(), 3);
}

TEST_F(AzureEntraSignInModelTest, AFailedPollShowsItsTextInPlaceOfWaitingAndPollingGoesOn)
{
    fillEntraForm(*form, false);
    signInWith(entraCode("flow-1"));
    // The poll is failed by hand because pollAnswered can only finish one with a reply.
    advance(5s);
    ASSERT_EQ(manager.entraPolls.calls.size(), 1);
    manager.entraPolls.calls.last().reply.fail(test::httpFailure(503));
    test::pumpEvents();
    // The status line takes its text from the form's error message. The failure does not end the
    // loop: the next poll comes after the usual 5s, and its pending reply brings the waiting text
    // back.
    EXPECT_EQ(model->statusText(), form->errorMessage().value_or(QString()));
    EXPECT_NE(model->statusText(), QStringLiteral("Waiting for Microsoft sign-in…"));
    pollAnswered(5s, entraReply("pending"));
    EXPECT_EQ(model->statusText(), QStringLiteral("Waiting for Microsoft sign-in…"));
    // The last reply was pending, so the loop is still running and has to be ended here.
    model->leaveForm();
}

TEST_F(AzureEntraSignInModelTest, AnIncompleteFormSendsNothingAndTheTaskEndsAtOnce)
{
    const struct
    {
        const char *name;
        std::function<void(ProviderKeyFormViewModel &)> spoil;
    } cases[] = {
        {"no name", [](ProviderKeyFormViewModel &f) { f.setDisplayName(QStringLiteral("  ")); }},
        {"tenant not a UUID",
            [](ProviderKeyFormViewModel &f) { f.azure()->setAzureTenantId(QStringLiteral("contoso")); }},
    };
    // All cases share one form, so refilling it at the top of the loop repairs the field the
    // previous case spoiled. A name made only of spaces counts as missing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fillEntraForm(*form, false);
        c.spoil(*form);
        model->signIn();
        test::pumpEvents();
        EXPECT_TRUE(manager.entraCodes.calls.isEmpty());
        EXPECT_EQ(form->azure()->azureAuthPhase(), EntraPhase::idle);
        // Moving the clock shows that no polling loop was left behind by the refused start, which
        // an empty list of code requests alone would not prove.
        advance(1min);
        EXPECT_TRUE(manager.entraPolls.calls.isEmpty());
    }
}

TEST_F(AzureEntraSignInModelTest, DiscoveryWalksFromSubscriptionToDeploymentAndSignsInForIt)
{
    reachChoosers({{.id = QStringLiteral("sub-1"), .name = QStringLiteral("Research")}});
    // Only the last two announcements are compared, since sign-in itself may have announced others
    // before them. The order matters: first the sign-in, then the finished list.
    EXPECT_EQ(announcements.mid(announcements.size() - 2),
        (QStringList{QStringLiteral("Signed in. Choose an Azure subscription."),
            QStringLiteral("Azure subscriptions ready. Choose a subscription.")}));
    EXPECT_TRUE(model->showsDiscovery());
    EXPECT_FALSE(model->showsCode());
    EXPECT_FALSE(model->showsResourceChooser());
    EXPECT_FALSE(model->showsSignInButton());
    EXPECT_TRUE(model->showsCancel());
    // The loop ends on the choosers; nothing polls while the person chooses.
    advance(1min);
    EXPECT_EQ(manager.entraPolls.calls.size(), 1);

    model->chooseSubscription(QStringLiteral("sub-1"));
    ASSERT_TRUE(test::pumpUntil([&] { return !manager.resources.calls.isEmpty(); }));
    // While the resources are being read the choosers are held, and the note stays empty because a
    // list that has not arrived must not be reported as empty.
    EXPECT_FALSE(model->choosersEnabled());
    EXPECT_EQ(model->discoveryNote(), QString());
    manager.resources.calls.last().reply.finish({{.id = QStringLiteral("res-1"),
        .name = QStringLiteral("work"),
        .endpoint = QStringLiteral("https://work.openai.azure.com")}});
    test::pumpEvents();
    EXPECT_TRUE(model->showsResourceChooser());
    EXPECT_FALSE(model->showsDeploymentChooser());

    model->chooseResource(QStringLiteral("res-1"));
    ASSERT_TRUE(test::pumpUntil([&] { return !manager.deployments.calls.isEmpty(); }));
    manager.deployments.calls.last().reply.finish({{.id = QStringLiteral("dep-1"),
        .name = QStringLiteral("chat"),
        .model = QStringLiteral("gpt-4o"),
        .format = {}}});
    test::pumpEvents();
    EXPECT_TRUE(model->showsDeploymentChooser());
    EXPECT_EQ(AzureEntraSignInModel::deploymentRowText(form->azure()->azureDeployments().first()),
        QStringLiteral("chat · gpt-4o"));
    // Using a deployment takes both a chosen deployment and accepted privacy. Taking the
    // acceptance back disables the button again even though the choice stands.
    EXPECT_FALSE(model->useDeploymentEnabled());
    model->chooseDeployment(QStringLiteral("dep-1"));
    EXPECT_TRUE(model->useDeploymentEnabled());
    form->setAcceptedPrivacy(false);
    EXPECT_FALSE(model->useDeploymentEnabled());
    form->setAcceptedPrivacy(true);

    // The cancel reply is set up before useDeployment, which ends the discovery flow and asks for
    // a new code. A null exception_ptr means that the cancel succeeded.
    manager.entraCancels.autoReply = [](const QString &) { return std::exception_ptr(); };
    model->useDeployment();
    ASSERT_TRUE(test::pumpUntil([&] { return manager.entraCodes.calls.size() == 2; }));
    EXPECT_EQ(manager.entraCancels.argsSent(), QStringList{QStringLiteral("flow-1")});
    // The form began with discovery on, so this shows that the second request is a direct sign-in.
    // Endpoint and deployment name now come from res-1 and dep-1.
    EXPECT_TRUE(manager.entraCodes.calls.last().args.contains(QStringLiteral("\"discover_resources\":false")));
    EXPECT_EQ(form->azure()->azureResourceEndpoint(), QStringLiteral("https://work.openai.azure.com"));
    EXPECT_EQ(form->azure()->azureDeploymentName(), QStringLiteral("chat"));
    manager.entraCodes.calls.last().reply.finish(entraCode("flow-2"));
    test::pumpEvents();
    pollAnswered(5s, entraReply("complete", std::nullopt, QStringLiteral("acct-az")));
    // The new loop has to poll flow-2. Polling flow-1 would ask about the discovery flow that was
    // just cancelled.
    EXPECT_EQ(manager.entraPolls.calls.last().args, QStringLiteral("flow-2"));
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraPhase::success);
}

// What a retry reads depends on the choices made so far: with no subscription chosen it reads the
// subscriptions again, and with sub-1 chosen it reads that subscription's resources. A list that
// arrived empty gets a note, while a failed read gets the retry offer without one.
TEST_F(AzureEntraSignInModelTest, EmptyListsSayWhatIsMissingAndARetryRepeatsTheDeepestRead)
{
    reachChoosers({});
    EXPECT_EQ(model->discoveryNote(), QStringLiteral("No enabled subscriptions were found for this account."));
    EXPECT_FALSE(model->showsResourceChooser());

    // A failed read offers a retry at the deepest level chosen.
    model->retryDiscovery();
    ASSERT_TRUE(test::pumpUntil([&] { return manager.subscriptions.calls.size() == 2; }));
    manager.subscriptions.calls.last().reply.fail(test::httpFailure(502));
    test::pumpEvents();
    EXPECT_TRUE(model->showsRetryDiscovery());
    // The list is empty after a failure too, so the note must not claim that the account has no
    // subscriptions.
    EXPECT_EQ(model->discoveryNote(), QString());
    model->retryDiscovery();
    ASSERT_TRUE(test::pumpUntil([&] { return manager.subscriptions.calls.size() == 3; }));
    manager.subscriptions.calls.last().reply.finish(
        {{.id = QStringLiteral("sub-1"), .name = QStringLiteral("Research")}});
    test::pumpEvents();
    model->chooseSubscription(QStringLiteral("sub-1"));
    ASSERT_TRUE(test::pumpUntil([&] { return manager.resources.calls.size() == 1; }));
    manager.resources.calls.last().reply.fail(test::httpFailure(502));
    test::pumpEvents();
    model->retryDiscovery();
    ASSERT_TRUE(test::pumpUntil([&] { return manager.resources.calls.size() == 2; }));
    // The repeated read carries the same flow and subscription, so the choice of sub-1 survived
    // the failure.
    EXPECT_EQ(manager.resources.calls.last().args, QStringLiteral("flow-1 | sub-1"));
    manager.resources.calls.last().reply.finish({});
    test::pumpEvents();
    EXPECT_EQ(model->discoveryNote(),
        QStringLiteral("No supported Azure AI resources were found in this subscription."));
    model->cancelSignIn();
    test::pumpEvents();
}

TEST_F(AzureEntraSignInModelTest, CancellingDuringDiscoveryClearsItAndDropsAListStillOnItsWay)
{
    reachChoosers({{.id = QStringLiteral("sub-1"), .name = QStringLiteral("Research")}});
    // The resource request is left unanswered on purpose, so that the cancel happens while it is
    // still on its way.
    model->chooseSubscription(QStringLiteral("sub-1"));
    ASSERT_TRUE(test::pumpUntil([&] { return !manager.resources.calls.isEmpty(); }));

    manager.entraCancels.autoReply = [](const QString &) { return std::exception_ptr(); };
    model->cancelSignIn();
    test::pumpEvents();
    EXPECT_EQ(manager.entraCancels.argsSent(), QStringList{QStringLiteral("flow-1")});
    EXPECT_EQ(model->statusText(), QStringLiteral("Sign-in canceled."));
    EXPECT_FALSE(model->showsDiscovery());
    // Cancelling clears both the lists and the selection, and the button returns to its first
    // wording instead of offering to sign in again.
    EXPECT_TRUE(form->azure()->azureSubscriptions().isEmpty());
    EXPECT_EQ(form->azure()->azureSelectedSubscriptionId(), QString());
    EXPECT_EQ(model->signInButtonText(), QStringLiteral("Sign in with Microsoft"));

    // The resources asked for before the cancel arrive after it.
    manager.resources.calls.last().reply.finish(
        {{.id = QStringLiteral("res-1"), .name = QStringLiteral("work"), .endpoint = {}}});
    // Lets the late reply be handled before the checks. It must neither fill the list of the
    // cancelled flow nor leave the loading mark on.
    test::pumpEvents();
    EXPECT_TRUE(form->azure()->azureResources().isEmpty());
    EXPECT_FALSE(form->azure()->azureDiscoveryLoading());
}

TEST_F(AzureEntraSignInModelTest, LeavingTheFormEndsTheFlowAtTheBackendOnlyWhileOneIsUnderWay)
{
    manager.entraCancels.autoReply = [](const QString &) { return std::exception_ptr(); };
    // No code has been asked for yet, so there is no flow to end and no cancel may be sent.
    model->leaveForm();
    test::pumpEvents();
    EXPECT_TRUE(manager.entraCancels.calls.isEmpty());

    fillEntraForm(*form, false);
    signInWith(entraCode("flow-1"));
    model->leaveForm();
    test::pumpEvents();
    EXPECT_EQ(manager.entraCancels.argsSent(), QStringList{QStringLiteral("flow-1")});
    // The 5s wait had already begun when the form was left. A minute without a poll shows that
    // leaving ended that wait as well.
    advance(1min);
    EXPECT_TRUE(manager.entraPolls.calls.isEmpty());
}

TEST_F(AzureEntraSignInModelTest, TheCodeIsCopiedAsPlainTextUntilTheNextStart)
{
    fillEntraForm(*form, false);
    signInWith(entraCode("flow-1"));
    model->copyCode();
    EXPECT_EQ(clipboard.writes(), (QList<test::RecordingClipboard::Write>{{QStringLiteral("MS-CODE"), false}}));
    EXPECT_EQ(model->copyButtonText(), QStringLiteral("Copied"));
    // A declined sign-in ends the flow but keeps the copied mark. Only the next start, with its
    // new code, sets the button back to Copy.
    pollAnswered(5s, entraReply("declined"));
    EXPECT_EQ(model->statusText(), QStringLiteral("Microsoft sign-in was declined."));
    EXPECT_EQ(model->copyButtonText(), QStringLiteral("Copied"));
    signInWith(entraCode("flow-2"));
    EXPECT_EQ(model->copyButtonText(), QStringLiteral("Copy"));
    model->leaveForm();
    manager.entraCancels.autoReply = [](const QString &) { return std::exception_ptr(); };
    test::pumpEvents();
}

using AzureEntraSignInModelDemoTest = test::SignInModelDemoTest;

// Replies come from the demo backend, so the test waits for states instead of finishing calls. The
// first poll leaves the flow pending and the second opens the choosers. The deployment then needs
// a second sign-in with two polls of its own.
TEST_F(AzureEntraSignInModelDemoTest, TheDemoDiscoversADeploymentAndConnectsIt)
{
    const std::shared_ptr<ProviderKeyFormViewModel> form = sharedForm("azure_openai");
    fillEntraForm(*form, true);
    AzureEntraSignInModel model(form, clock, clipboard);

    model.signIn();
    ASSERT_TRUE(test::pumpUntil([&] { return model.showsCode(); }));
    advance(5s);
    // The first poll must be answered before the clock moves again, because the model begins its
    // next wait only after the reply. An advance made too early would be spent before that wait
    // starts.
    ASSERT_TRUE(test::pumpUntil([&] { return !form->azure()->azureWaiting(); }));
    advance(5s);
    ASSERT_TRUE(test::pumpUntil([&] { return form->azure()->azureSubscriptions().size() == 1; }));
    model.chooseSubscription(form->azure()->azureSubscriptions().first().id);
    ASSERT_TRUE(test::pumpUntil([&] { return form->azure()->azureResources().size() == 1; }));
    model.chooseResource(form->azure()->azureResources().first().id);
    ASSERT_TRUE(test::pumpUntil([&] { return form->azure()->azureDeployments().size() == 1; }));
    model.chooseDeployment(form->azure()->azureDeployments().first().id);
    model.useDeployment();
    // Seeing the code again means that the direct sign-in has taken over from discovery, and the
    // two steps of 5s below belong to its polls.
    ASSERT_TRUE(test::pumpUntil([&] { return form->azure()->azureAuthPhase() == EntraPhase::showingCode; }));
    EXPECT_EQ(form->azure()->azureResourceEndpoint(), QStringLiteral("https://quorell-demo.openai.azure.com"));
    advance(5s);
    ASSERT_TRUE(test::pumpUntil([&] { return !form->azure()->azureWaiting(); }));
    advance(5s);
    ASSERT_TRUE(test::pumpUntil([&] { return form->azure()->azureAuthPhase() == EntraPhase::success; }));
    EXPECT_TRUE(listedNames().contains(QStringLiteral("Work Azure")));
}

} // namespace
} // namespace quorell
