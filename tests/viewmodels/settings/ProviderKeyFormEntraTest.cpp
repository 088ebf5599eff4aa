// The Microsoft Entra sign-in of the AI connection form and the Azure
// discovery after it: the requests, every phase, the texts, and the replies
// that arrive after the user moved on.

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/settings/ProviderKeyFormSignInDoubles.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <functional>

namespace quorell {
namespace {

using Form = ProviderKeyFormViewModel;
using EntraCase = AzureOpenAIKeyForm::AzureAuthCase;
using EntraPhase = AzureOpenAIKeyForm::AzureAuthPhase;

// Written in upper case and expected so in the requests: the form trims a tenant ID but does not
// change its case.
const QString tenant = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
const QString codeReady = QStringLiteral("Microsoft sign-in code ready. Open Microsoft Sign In to continue.");
// What is spoken when the phase becomes choosingDeployment. The status text on screen for that
// phase can be worded differently, so the two must not be swapped in a check.
const QString chooseSubscription = QStringLiteral("Signed in. Choose an Azure subscription.");

ProviderAccountsAPI::AzureEntraDeviceCodeResponse entraCode(QString flow, qint64 interval = 5)
{
    ProviderAccountsAPI::AzureEntraDeviceCodeResponse code;
    code.flowId = std::move(flow);
    // Reads code.flowId and not flow, which was moved from in the line before. The user code
    // carries the flow in it, so flow-1 shows as MS-CODE-flow-1 and a test can tell which start a
    // code on screen belongs to.
    code.userCode = QStringLiteral("MS-CODE-") + code.flowId;
    code.verificationUrl = QStringLiteral("https://microsoft.example/devicelogin");
    code.expiresIn = 900;
    code.interval = interval;
    return code;
}

// The optional parts keep absent and empty apart: std::nullopt for accountId means the reply had
// none, while QString() is a reply with an empty ID, which one of the poll rows uses.
ProviderAccountsAPI::AzureEntraPollResponse entraStatus(QString status, std::optional<QString> accountId = std::nullopt,
    std::optional<QString> message = std::nullopt, std::optional<qint64> retryAfter = std::nullopt)
{
    ProviderAccountsAPI::AzureEntraPollResponse response;
    response.status = std::move(status);
    response.accountId = std::move(accountId);
    response.message = std::move(message);
    response.retryAfter = retryAfter;
    return response;
}

// The saved connection for edit mode. Its id az/1 has to come back in the device-code request, the
// mark by which a repeated sign-in differs from a new one.
ProviderAccount azureAccount()
{
    ProviderAccount account;
    account.id = QStringLiteral("az/1");
    account.provider = QStringLiteral("azure_openai");
    account.displayName = QStringLiteral("Azure Work");
    account.accountConfig = QMap<QString, AnyCodable>{
        {QStringLiteral("auth_mode"), AnyCodable{QStringLiteral("entra")}},
        {QStringLiteral("tenant_id"), AnyCodable{tenant}},
        {QStringLiteral("resource_endpoint"), AnyCodable{QStringLiteral("https://work.openai.azure.com")}},
        {QStringLiteral("deployment_name"), AnyCodable{QStringLiteral("gpt-4o")}},
    };
    return account;
}

// Text that is no JSON object gives an empty object, so a lookup in it yields an undefined value
// and the comparison fails instead of the test crashing.
QJsonObject bodyOf(const QString &args)
{
    return QJsonDocument::fromJson(args.toUtf8()).object();
}

class ProviderKeyFormEntraTest : public test::ProviderKeyFormSignInTest
{
protected:
    void SetUp() override { form = entraForm(Form::AddMode{QStringLiteral("azure_openai")}); }

    // Builds a form in which nothing stops startAzureSignIn, so a test takes away or changes just
    // the part it is about. The blanks around the name and the tenant ID must not show up in a
    // request. In edit mode the same values are typed over what the account had stored.
    std::unique_ptr<Form> entraForm(Form::Mode mode)
    {
        auto made = makeForm(std::move(mode));
        made->azure()->setAzureAuthMode(QStringLiteral("entra"));
        made->setDisplayName(QStringLiteral(" Azure Work "));
        made->setAcceptedPrivacy(true);
        made->azure()->setAzureTenantId(QStringLiteral("  ") + tenant + QStringLiteral("\n"));
        made->azure()->setAzureResourceEndpoint(QStringLiteral("https://work.openai.azure.com"));
        made->azure()->setAzureDeploymentName(QStringLiteral("gpt-4o"));
        return made;
    }

    // Starts the sign-in and answers with a code for flow.
    void showCode(const QString &flow = QStringLiteral("flow-1"), qint64 interval = 5)
    {
        // Answered at once, so runTask can return with the code on screen. The automatic reply is
        // taken back afterwards; left in place, it would also answer later starts that a test
        // wants to hold open.
        manager.entraCodes.autoReply = [flow, interval](const QString &) { return entraCode(flow, interval); };
        test::runTask(form->azure()->startAzureSignIn());
        manager.entraCodes.autoReply = nullptr;
    }

    // Signs in with discovery and stops once the subscriptions are asked for.
    void authorizeForDiscovery()
    {
        // Set before the start, because the device-code request already says whether resources are
        // to be discovered.
        form->azure()->setAzureDiscoverResources(true);
        showCode(QStringLiteral("disc-1"));
        manager.entraPolls.autoReply = [](const QString &) { return entraStatus(QStringLiteral("authorized")); };
        // The poll is still running when this helper returns, as it waits for the list of
        // subscriptions. Task and outcome are therefore members, and polled.done stays false until
        // a test answers that list.
        polling.emplace(test::collect(form->azure()->pollAzureSignIn(), polled));
        // A failed ASSERT in a helper leaves the helper, not the test that called it.
        ASSERT_TRUE(test::pumpUntil([&] { return !manager.subscriptions.calls.isEmpty(); }));
        manager.entraPolls.autoReply = nullptr;
    }

    // Lists a subscription, a resource and a deployment and chooses them.
    void chooseDeployment(QString deploymentName = QStringLiteral("gpt-4o-prod"))
    {
        authorizeForDiscovery();
        // The data fixes the order of these steps: a subscription can be chosen once it is listed,
        // its ID asks for the resources, and the ID of a listed resource asks for the deployments.
        // An ID that is not in the list would be ignored.
        manager.subscriptions.calls.last().reply.finish({{QStringLiteral("sub-1"), QStringLiteral("Work")}});
        ASSERT_TRUE(test::pumpUntil([&] { return polled.done; }));
        manager.resources.autoReply = [](const QString &) {
            return QList<ProviderAccountsAPI::AzureResource>{{QStringLiteral("res-1"), QStringLiteral("work-ai"),
                QStringLiteral("https://work-ai.openai.azure.com")}};
        };
        test::runTask(form->azure()->selectAzureSubscription(QStringLiteral("sub-1")));
        // The name is captured by copy, since the reply function stays in the manager after this
        // helper has returned.
        manager.deployments.autoReply = [deploymentName](const QString &) {
            return QList<ProviderAccountsAPI::AzureDeployment>{
                {QStringLiteral("dep-1"), deploymentName, QStringLiteral("gpt-4o"), QStringLiteral("OpenAI")}};
        };
        test::runTask(form->azure()->selectAzureResource(QStringLiteral("res-1")));
        // Choosing a deployment is a plain setter, not a task. The choice is acted on when
        // completeAzureSelection runs.
        form->azure()->setAzureSelectedDeploymentId(QStringLiteral("dep-1"));
    }

    std::unique_ptr<Form> form;
    test::TaskOutcome<bool> polled;
    // Declared last and so destroyed first, while the form it runs in and the outcome it writes to
    // still exist.
    std::optional<QCoro::Task<void>> polling;
};

TEST_F(ProviderKeyFormEntraTest, AStartAsksForADeviceCodeForTheConnectionAsTyped)
{
    EXPECT_EQ(form->azure()->azureAuthStatusText(), QStringLiteral("Start sign-in to get a device code."));
    test::TaskOutcome<void> started;
    // Started without waiting. The reply is held back, so the state between the request and the
    // code can be checked, a time in which the form counts as saving.
    auto running = test::collect(form->azure()->startAzureSignIn(), started);
    EXPECT_TRUE(form->saving());
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::starting);
    EXPECT_EQ(form->azure()->azureAuthStatusText(), QStringLiteral("Starting Microsoft sign-in…"));
    ASSERT_EQ(manager.entraCodes.calls.size(), 1);

    // The whole body is compared, so an extra key such as account_id would fail here. The client
    // ID was not typed and comes from the default, and discover_resources is written out even when
    // it is false.
    QJsonObject expected{{QStringLiteral("tenant_id"), tenant},
        {QStringLiteral("client_id"), QString::fromLatin1(AzureOpenAIKeyForm::defaultAzureClientId)},
        {QStringLiteral("display_name"), QStringLiteral("Azure Work")},
        {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat")}}, {QStringLiteral("discover_resources"), false}};
    // Tenant and client ID go out twice, at the top level and in this configuration. The tenant
    // must be the trimmed one in both places.
    expected.insert(QStringLiteral("account_config"),
        QJsonObject{{QStringLiteral("api_version"), QStringLiteral("2024-08-01-preview")},
            {QStringLiteral("auth_mode"), QStringLiteral("entra")},
            {QStringLiteral("client_id"), QString::fromLatin1(AzureOpenAIKeyForm::defaultAzureClientId)},
            {QStringLiteral("deployment_name"), QStringLiteral("gpt-4o")},
            {QStringLiteral("resource_endpoint"), QStringLiteral("https://work.openai.azure.com")},
            {QStringLiteral("tenant_id"), tenant}});
    EXPECT_EQ(manager.entraCodes.calls.first().args, test::compactJsonText(expected));

    manager.entraCodes.calls.first().reply.finish(entraCode(QStringLiteral("flow-1")));
    ASSERT_TRUE(test::pumpUntil([&] { return started.done; }));
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::showingCode);
    EXPECT_EQ(form->azure()->azureUserCode(), QStringLiteral("MS-CODE-flow-1"));
    EXPECT_EQ(form->azure()->azureVerificationUrl(), QStringLiteral("https://microsoft.example/devicelogin"));
    // Showing a code does not count as saving: the form is free again while the person signs in
    // with Microsoft.
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(announcements, QStringList{codeReady});
    EXPECT_EQ(form->azure()->azureAuthStatusText(), QStringLiteral("Waiting for Microsoft sign-in…"));
}

TEST_F(ProviderKeyFormEntraTest, AnEditSignsTheSavedConnectionInAgainWithoutDiscovery)
{
    auto edit = entraForm(Form::EditMode{azureAccount()});
    // In add mode this would stop the start. An edit goes through without the notice being
    // accepted again.
    edit->setAcceptedPrivacy(false);
    // Has no effect in an edit: the request checked below still carries false.
    edit->azure()->setAzureDiscoverResources(true);
    EXPECT_EQ(edit->azure()->azureAuthStatusText(),
        QStringLiteral("Sign in again to replace the stored authorization."));
    manager.entraCodes.autoReply = [](const QString &) { return entraCode(QStringLiteral("flow-e")); };
    test::runTask(edit->azure()->startAzureSignIn());
    const QJsonObject body = bodyOf(manager.entraCodes.argsSent().first());
    EXPECT_EQ(body[QStringLiteral("account_id")].toString(), QStringLiteral("az/1"));
    EXPECT_EQ(body[QStringLiteral("discover_resources")], QJsonValue(false));
    EXPECT_EQ(edit->azure()->azureAuthPhase(), EntraCase::showingCode);
}

TEST_F(ProviderKeyFormEntraTest, AStartWaitsForEverythingItNeeds)
{
    // One gap a row, put into a form that is otherwise complete. The tenant must be a UUID, so a
    // domain name will not do, and the client ID must stand without braces, a spelling that QUuid
    // itself would accept. Blank text counts as missing.
    const QList<std::pair<const char *, std::function<void(Form &)>>> gaps{
        {"an API key connection", [](Form &f) { f.azure()->setAzureAuthMode(QStringLiteral("api_key")); }},
        {"no name", [](Form &f) { f.setDisplayName(QStringLiteral(" \n")); }},
        {"the privacy notice not accepted", [](Form &f) { f.setAcceptedPrivacy(false); }},
        {"a tenant that is no UUID",
            [](Form &f) { f.azure()->setAzureTenantId(QStringLiteral("contoso.onmicrosoft.com")); }},
        {"a client that is no UUID",
            [](Form &f) { f.azure()->setAzureClientId(QStringLiteral("{") + tenant + QStringLiteral("}")); }},
        {"no endpoint", [](Form &f) { f.azure()->setAzureResourceEndpoint(QStringLiteral(" ")); }},
        {"no deployment", [](Form &f) { f.azure()->setAzureDeploymentName(QString()); }},
    };
    for (const auto &[name, gap] : gaps) {
        SCOPED_TRACE(name);
        auto gapped = entraForm(Form::AddMode{QStringLiteral("azure_openai")});
        gap(*gapped);
        test::runTask(gapped->azure()->startAzureSignIn());
        // A refused first start is silent: the phase stays idle instead of turning into an error,
        // and the form is not left saving.
        EXPECT_EQ(gapped->azure()->azureAuthPhase(), EntraCase::idle);
        EXPECT_FALSE(gapped->saving());
    }
    EXPECT_TRUE(manager.entraCodes.calls.isEmpty());

    // Discovery finds the endpoint and the deployment itself.
    form->azure()->setAzureResourceEndpoint(QString());
    form->azure()->setAzureDeploymentName(QString());
    form->azure()->setAzureDiscoverResources(true);
    showCode();
    EXPECT_EQ(bodyOf(manager.entraCodes.argsSent().first())[QStringLiteral("discover_resources")], QJsonValue(true));
}

TEST_F(ProviderKeyFormEntraTest, ThePollIntervalNeverFallsBelowOneSecond)
{
    // The interval the server gives, then the one the form keeps: 0 is raised to 1, while 1, 2 and
    // 7 pass unchanged. Without the floor a 0 would let one poll follow another with no pause.
    const std::pair<qint64, int> intervals[] = {{0, 1}, {1, 1}, {2, 2}, {7, 7}};
    for (const auto &[given, stored] : intervals) {
        SCOPED_TRACE(given);
        showCode(QStringLiteral("flow-1"), given);
        EXPECT_EQ(form->azure()->azurePollIntervalSeconds(), stored);
    }
    // A poll's retry_after replaces it; a poll without one keeps it.
    const std::pair<std::optional<qint64>, int> retries[] = {{10, 10}, {std::nullopt, 10}, {0, 1}};
    // The order matters, as the three polls belong to one sign-in: 10 is stored, the poll without
    // a value leaves the 10 alone, and 0 comes out as 1.
    for (const auto &[given, stored] : retries) {
        // A named copy for the lambda, since before C++20 a structured binding could not be
        // captured.
        const std::optional<qint64> retryAfter = given;
        manager.entraPolls.autoReply = [retryAfter](const QString &) {
            return entraStatus(QStringLiteral("pending"), std::nullopt, std::nullopt, retryAfter);
        };
        EXPECT_FALSE(test::runTask(form->azure()->pollAzureSignIn()));
        EXPECT_EQ(form->azure()->azurePollIntervalSeconds(), stored);
    }
}

TEST_F(ProviderKeyFormEntraTest, AFailedStartShowsTheTextInTheMessageAndThePhase)
{
    test::TaskOutcome<void> started;
    auto running = test::collect(form->azure()->startAzureSignIn(), started);
    manager.entraCodes.calls.last().reply.fail(test::httpFailure(502));
    ASSERT_TRUE(test::pumpUntil([&] { return started.done; }));
    ASSERT_TRUE(form->errorMessage());
    // The same text is kept in two places, the phase, which feeds the status line, and the message
    // of the form. Checking just one would miss a start that forgot the other.
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraPhase::error(*form->errorMessage()));
    EXPECT_EQ(form->azure()->azureAuthStatusText(), *form->errorMessage());
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(formAnalytics.lines,
        QStringList{QStringLiteral("azure_entra_start @ ProviderKeyForm: ") + *form->errorMessage()});
}

TEST_F(ProviderKeyFormEntraTest, ACodeThatArrivesAfterTheUserMovedOnIsCancelledOnTheServer)
{
    // Cancelled while the first code was asked for, then started again.
    test::TaskOutcome<void> first;
    auto running = test::collect(form->azure()->startAzureSignIn(), first);
    // There is nothing to cancel on the server yet, because the flow ID comes with the code. The
    // form marks the sign-in as canceled and must remember that the open start is out of date.
    test::runTask(form->azure()->cancelAzureSignIn());
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::canceled);
    EXPECT_TRUE(manager.entraCancels.calls.isEmpty());

    // Cancelling the late flow fails here, and the form must keep quiet about it: the person has
    // already left that sign-in, so no error may appear.
    manager.entraCancels.autoReply = [](const QString &) { return std::optional(test::httpFailure(500)); };
    manager.entraCodes.calls.first().reply.finish(entraCode(QStringLiteral("late")));
    ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));
    EXPECT_EQ(manager.entraCancels.argsSent(), QStringList{QStringLiteral("late")});
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::canceled);
    EXPECT_EQ(form->azure()->azureUserCode(), QString());
    EXPECT_EQ(form->errorMessage(), std::nullopt);
    // The late code was not taken over, so there is no flow to ask about and the result is false.
    EXPECT_FALSE(test::runTask(form->azure()->pollAzureSignIn()));

    // Two starts: only the newer code counts, and a stale failure says nothing.
    test::TaskOutcome<void> older;
    // A start does not refuse while another one is waiting but takes its place. In the list of
    // calls these two are 1 and 2, as 0 is the canceled one.
    auto olderRun = test::collect(form->azure()->startAzureSignIn(), older);
    test::TaskOutcome<void> newer;
    auto newerRun = test::collect(form->azure()->startAzureSignIn(), newer);
    // The newer start is answered first and the older one fails after it. If the form simply took
    // whatever came last, the failure would push the code off the screen.
    manager.entraCodes.calls[2].reply.finish(entraCode(QStringLiteral("new")));
    manager.entraCodes.calls[1].reply.fail(test::httpFailure(500));
    ASSERT_TRUE(test::pumpUntil([&] { return older.done && newer.done; }));
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::showingCode);
    EXPECT_EQ(form->azure()->azureUserCode(), QStringLiteral("MS-CODE-new"));
    EXPECT_EQ(form->errorMessage(), std::nullopt);
    EXPECT_TRUE(formAnalytics.lines.isEmpty());
}

TEST_F(ProviderKeyFormEntraTest, EachPollStatusMovesThePhase)
{
    struct Reply
    {
        const char *name;
        ProviderAccountsAPI::AzureEntraPollResponse response;
        EntraPhase phase;
        QString statusText;
        bool done;
    };
    // Among these replies just pending leaves the code on screen. A complete reply needs an
    // account ID that is not empty; without it the phase is an error although the server calls the
    // sign-in done. A status the form does not know is a failure, and names are matched exactly,
    // so Pending with a capital is not pending. A message in the reply wins over the general
    // sentence.
    const QList<Reply> replies{
        {"pending", entraStatus(QStringLiteral("pending")), EntraCase::showingCode,
            QStringLiteral("Waiting for Microsoft sign-in…"), false},
        {"complete", entraStatus(QStringLiteral("complete"), QStringLiteral("az-9")), EntraCase::success,
            QStringLiteral("Authorized. Choose Add to finish setup."), true},
        {"complete without an account", entraStatus(QStringLiteral("complete"), QString()),
            EntraPhase::error(QStringLiteral("Microsoft sign-in completed without an Azure account.")),
            QStringLiteral("Microsoft sign-in completed without an Azure account."), false},
        {"expired", entraStatus(QStringLiteral("expired")), EntraCase::expired,
            QStringLiteral("The code expired. Start again."), false},
        {"declined", entraStatus(QStringLiteral("declined")), EntraCase::declined,
            QStringLiteral("Microsoft sign-in was declined."), false},
        {"canceled", entraStatus(QStringLiteral("canceled")), EntraCase::canceled, QStringLiteral("Sign-in canceled."),
            false},
        {"a failure with its message",
            entraStatus(QStringLiteral("failed"), std::nullopt, QStringLiteral("Consent is required.")),
            EntraPhase::error(QStringLiteral("Consent is required.")), QStringLiteral("Consent is required."), false},
        {"a failure without one", entraStatus(QStringLiteral("Pending")),
            EntraPhase::error(QStringLiteral("Microsoft sign-in failed.")), QStringLiteral("Microsoft sign-in failed."),
            false},
    };
    // One form goes through the whole table. showCode starts a new sign-in for each row, which has
    // to work after a success, after an error and with a code still on screen.
    for (const Reply &reply : replies) {
        SCOPED_TRACE(reply.name);
        formAnalytics.lines.clear();
        showCode();
        // Must be gone once the poll has ended. An error named in a reply goes into the phase and
        // not into this message, which is why std::nullopt is expected even in the error rows.
        form->setErrorMessage(QStringLiteral("An older failure"));
        // Cleared after showCode, which has just announced that the code is ready.
        announcements.clear();
        test::TaskOutcome<bool> outcome;
        auto running = test::collect(form->azure()->pollAzureSignIn(), outcome);
        EXPECT_TRUE(form->azure()->azureWaiting());
        EXPECT_EQ(form->azure()->azureAuthStatusText(), QStringLiteral("Checking sign-in status…"));
        EXPECT_EQ(manager.entraPolls.calls.last().args, QStringLiteral("flow-1"));
        manager.entraPolls.calls.last().reply.finish(reply.response);
        ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));

        EXPECT_EQ(outcome.value, reply.done);
        EXPECT_EQ(form->azure()->azureAuthPhase(), reply.phase);
        EXPECT_EQ(form->azure()->azureAuthStatusText(), reply.statusText);
        EXPECT_EQ(form->errorMessage(), std::nullopt);
        EXPECT_FALSE(form->azure()->azureWaiting());
        // Endings are spoken; a code still on screen is not.
        EXPECT_EQ(announcements, reply.phase == EntraCase::showingCode ? QStringList{} : QStringList{reply.statusText});
        // The account comes with the completed poll, so the add event is expected here and not
        // from a later save.
        EXPECT_EQ(formAnalytics.lines,
            reply.done ? QStringList{QStringLiteral("provider_account_add {provider=azure_openai} +session")}
                       : QStringList{});
    }
    // Set by the second row. The failed sign-ins after it did not take the ID of the created
    // account away.
    EXPECT_EQ(form->createdAccountId(), QStringLiteral("az-9"));
}

TEST_F(ProviderKeyFormEntraTest, AnEditThatCompletesReportsAnUpdate)
{
    form = entraForm(Form::EditMode{azureAccount()});
    showCode();
    manager.entraPolls.autoReply = [](const QString &) {
        return entraStatus(QStringLiteral("complete"), QStringLiteral("az/1"));
    };
    // The account exists already, so the event is an update that names entra_sign_in, and the
    // status text says Save where add mode says Add.
    EXPECT_TRUE(test::runTask(form->azure()->pollAzureSignIn()));
    EXPECT_EQ(form->azure()->azureAuthStatusText(), QStringLiteral("Authorized. Choose Save to finish setup."));
    EXPECT_EQ(formAnalytics.lines,
        QStringList{
            QStringLiteral("provider_account_update {field_updated=entra_sign_in, provider=azure_openai} +session")});
}

TEST_F(ProviderKeyFormEntraTest, AFailedPollKeepsTheCodeOnScreenWithTheText)
{
    showCode();
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(form->azure()->pollAzureSignIn(), outcome);
    // A failed request says nothing about the sign-in itself, and the person may still be entering
    // the code. So phase and code stay, and the status line shows the error in place of the
    // waiting text.
    manager.entraPolls.calls.last().reply.fail(test::httpFailure(503));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    ASSERT_TRUE(form->errorMessage());
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::showingCode);
    EXPECT_EQ(form->azure()->azureAuthStatusText(), *form->errorMessage());
    EXPECT_EQ(form->azure()->azureUserCode(), QStringLiteral("MS-CODE-flow-1"));
    EXPECT_FALSE(form->azure()->azureWaiting());
    EXPECT_EQ(formAnalytics.lines,
        QStringList{QStringLiteral("azure_entra_poll @ ProviderKeyForm: ") + *form->errorMessage()});
}

TEST_F(ProviderKeyFormEntraTest, APollOverlappingANewStartIsDropped)
{
    showCode();
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(form->azure()->pollAzureSignIn(), outcome);
    // The open poll belongs to flow-1, and this start makes it out of date. Its reply brings a
    // finished account, but taking it would end flow-2 with the result of another sign-in.
    showCode(QStringLiteral("flow-2"));
    manager.entraPolls.calls.last().reply.finish(entraStatus(QStringLiteral("complete"), QStringLiteral("az-9")));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, false);
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::showingCode);
    EXPECT_EQ(form->createdAccountId(), std::nullopt);
    EXPECT_TRUE(formAnalytics.lines.isEmpty());
}

TEST_F(ProviderKeyFormEntraTest, TheSamePhaseTwiceIsSpokenOnce)
{
    // The setter speaks when the phase changes, and the text of an error is part of its phase: One
    // after One is silent, Two after One is spoken. These six calls give four announcements.
    form->azure()->setAzureAuthPhase(EntraCase::expired);
    form->azure()->setAzureAuthPhase(EntraCase::expired);
    form->azure()->setAzureAuthPhase(EntraPhase::error(QStringLiteral("One")));
    form->azure()->setAzureAuthPhase(EntraPhase::error(QStringLiteral("One")));
    form->azure()->setAzureAuthPhase(EntraPhase::error(QStringLiteral("Two")));
    form->azure()->setAzureAuthPhase(EntraCase::choosingDeployment);
    EXPECT_EQ(announcements,
        (QStringList{QStringLiteral("The code expired. Start again."), QStringLiteral("One"), QStringLiteral("Two"),
            chooseSubscription}));
    EXPECT_EQ(form->azure()->azureAuthStatusText(), QStringLiteral("Choose an Azure deployment."));
}

TEST_F(ProviderKeyFormEntraTest, AuthorizedDiscoveryListsTheSubscriptionsOfTheFlow)
{
    authorizeForDiscovery();
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::choosingDeployment);
    // The code has done its work once the flow is authorized, so code and address leave the form.
    // The flow ID is still needed, as the lists are asked for with it.
    EXPECT_EQ(form->azure()->azureUserCode(), QString());
    EXPECT_EQ(form->azure()->azureVerificationUrl(), QString());
    EXPECT_TRUE(form->azure()->azureDiscoveryLoading());
    EXPECT_EQ(manager.subscriptions.argsSent(), QStringList{QStringLiteral("disc-1")});
    // The poll covers the listing too, so it is not done before the subscriptions have arrived.
    EXPECT_FALSE(polled.done);

    manager.subscriptions.calls.last().reply.finish({});
    ASSERT_TRUE(test::pumpUntil([&] { return polled.done; }));
    // False although the sign-in was authorized: no account comes out of discovery itself, it
    // takes a chosen deployment and a second sign-in.
    EXPECT_EQ(polled.value, false);
    EXPECT_FALSE(form->azure()->azureDiscoveryLoading());
    EXPECT_FALSE(form->azure()->azureWaiting());
    EXPECT_EQ(announcements.mid(announcements.size() - 2),
        (QStringList{chooseSubscription, QStringLiteral("No enabled subscriptions were found for this account.")}));
}

TEST_F(ProviderKeyFormEntraTest, ANewChoiceEmptiesWhatFollowsItAndDropsOlderLists)
{
    chooseDeployment();
    EXPECT_EQ(form->azure()->azureResources().size(), 1);
    EXPECT_EQ(form->azure()->azureDeployments().size(), 1);
    EXPECT_EQ(manager.resources.argsSent(), QStringList{QStringLiteral("disc-1 | sub-1")});
    EXPECT_EQ(manager.deployments.argsSent(), QStringList{QStringLiteral("disc-1 | res-1")});
    EXPECT_TRUE(announcements.contains(QStringLiteral("Azure resources ready. Choose a resource.")));
    EXPECT_TRUE(announcements.contains(QStringLiteral("Azure deployments ready. Choose a deployment.")));

    // An id that is not listed changes nothing.
    test::runTask(form->azure()->selectAzureSubscription(QStringLiteral("sub-x")));
    test::runTask(form->azure()->selectAzureResource(QStringLiteral("res-x")));
    EXPECT_EQ(form->azure()->azureSelectedResourceId(), QStringLiteral("res-1"));
    EXPECT_EQ(manager.resources.calls.size(), 1);

    // The subscription again: resource, deployment and their lists go; the
    // older of two overlapping lists is dropped.
    manager.resources.autoReply = nullptr;
    test::TaskOutcome<void> older;
    // Choosing the same subscription again is a new choice. What hangs on it is emptied before the
    // new list arrives, so an old resource cannot be combined with a list that is being replaced.
    auto olderRun = test::collect(form->azure()->selectAzureSubscription(QStringLiteral("sub-1")), older);
    EXPECT_EQ(form->azure()->azureSelectedResourceId(), QString());
    EXPECT_EQ(form->azure()->azureSelectedDeploymentId(), QString());
    EXPECT_TRUE(form->azure()->azureResources().isEmpty());
    EXPECT_TRUE(form->azure()->azureDeployments().isEmpty());
    test::TaskOutcome<void> newer;
    auto newerRun = test::collect(form->azure()->selectAzureSubscription(QStringLiteral("sub-1")), newer);
    manager.resources.calls.last().reply.finish({});
    ASSERT_TRUE(test::pumpUntil([&] { return newer.done; }));
    // The newer list ends the loading state even though the older request is still open.
    EXPECT_FALSE(form->azure()->azureDiscoveryLoading());
    // Call 0 was made by chooseDeployment, so call 1 is the older of the two. Its resource arrives
    // after the empty newer list and must not appear.
    manager.resources.calls[1].reply.finish(
        {{QStringLiteral("res-old"), QStringLiteral("old"), QStringLiteral("https://old.openai.azure.com")}});
    ASSERT_TRUE(test::pumpUntil([&] { return older.done; }));
    EXPECT_TRUE(form->azure()->azureResources().isEmpty());
    EXPECT_EQ(announcements.last(), QStringLiteral("No supported Azure AI resources were found in this subscription."));
}

TEST_F(ProviderKeyFormEntraTest, AFailedListShowsItsTextAndTheChoiceStaysOpen)
{
    authorizeForDiscovery();
    // A failed list is not a failed sign-in: the phase holds and the error goes into the message.
    // Unlike a failed start or poll, it adds no analytics line.
    manager.subscriptions.calls.last().reply.fail(test::httpFailure(500));
    ASSERT_TRUE(test::pumpUntil([&] { return polled.done; }));
    ASSERT_TRUE(form->errorMessage());
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::choosingDeployment);
    EXPECT_FALSE(form->azure()->azureDiscoveryLoading());
    EXPECT_TRUE(formAnalytics.lines.isEmpty());
}

TEST_F(ProviderKeyFormEntraTest, CompletingTheSelectionSignsInForTheChosenDeployment)
{
    chooseDeployment();
    manager.entraCancels.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(nullptr); };
    test::TaskOutcome<void> completed;
    auto running = test::collect(form->azure()->completeAzureSelection(), completed);
    // The first device-code request was the discovery sign-in, so the second one is for the chosen
    // deployment. Before it goes out, the discovery flow has been closed and the lists and choices
    // are emptied.
    ASSERT_TRUE(
        test::pumpUntil([&] { return !manager.entraCodes.calls.isEmpty() && manager.entraCodes.calls.size() == 2; }));
    EXPECT_EQ(manager.entraCancels.argsSent(), QStringList{QStringLiteral("disc-1")});
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::starting);
    EXPECT_TRUE(form->saving());
    // Switched off, or the second sign-in would lead back to the choice of a subscription instead
    // of to an account.
    EXPECT_FALSE(form->azure()->azureDiscoverResources());
    EXPECT_TRUE(form->azure()->azureSubscriptions().isEmpty());
    EXPECT_EQ(form->azure()->azureSelectedDeploymentId(), QString());
    // The endpoint now comes from the chosen resource and the name below from the chosen
    // deployment. Both replace what was typed into the form, where the deployment was gpt-4o.
    EXPECT_EQ(form->azure()->azureResourceEndpoint(), QStringLiteral("https://work-ai.openai.azure.com"));
    EXPECT_EQ(form->azure()->azureDeploymentName(), QStringLiteral("gpt-4o-prod"));
    const QJsonObject second = bodyOf(manager.entraCodes.calls.last().args);
    EXPECT_EQ(second[QStringLiteral("discover_resources")], QJsonValue(false));

    manager.entraCodes.calls.last().reply.finish(entraCode(QStringLiteral("flow-2")));
    ASSERT_TRUE(test::pumpUntil([&] { return completed.done; }));
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::showingCode);
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(form->azure()->azureUserCode(), QStringLiteral("MS-CODE-flow-2"));
}

TEST_F(ProviderKeyFormEntraTest, ASelectionTheSecondStartRefusesEndsInItsReason)
{
    // Shared by two rows: an invalid tenant ID and a chosen deployment without a name both leave
    // the form incomplete for the sign-in.
    const QString entraSentence = QStringLiteral(
        "Enter the Azure resource, deployment, tenant ID, and public-client app ID, then sign in with Microsoft.");
    struct Refusal
    {
        const char *name;
        QString deploymentName;
        std::function<void(Form &)> change;
        QString reason;
    };
    const QList<Refusal> refusals{
        {"the name cleared", QStringLiteral("gpt-4o-prod"), [](Form &f) { f.setDisplayName(QString()); },
            QStringLiteral("Add a display name to help you identify this key later.")},
        {"the tenant made invalid", QStringLiteral("gpt-4o-prod"),
            [](Form &f) { f.azure()->setAzureTenantId(QStringLiteral("nope")); }, entraSentence},
        {"a deployment without a name", QString(), [](Form &) {}, entraSentence},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        form = entraForm(Form::AddMode{QStringLiteral("azure_openai")});
        // chooseDeployment waits for polled.done, and authorizeForDiscovery waits for a recorded
        // subscription call. What the row before left behind would end both waits too early, so
        // the outcome is reset here and the calls in the next line.
        polled = {};
        manager.subscriptions.calls.clear();
        chooseDeployment(refusal.deploymentName);
        // Changed after the choice, so the discovery sign-in still went through and the second
        // start is the one that refuses.
        refusal.change(*form);
        manager.entraCancels.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(nullptr); };
        const qsizetype codesBefore = manager.entraCodes.calls.size();
        test::runTask(form->azure()->completeAzureSelection());
        EXPECT_EQ(manager.entraCodes.calls.size(), codesBefore);
        // This refusal is not silent like that of a first start. The person has just completed a
        // choice and expects a code, so the reason stands in both the phase and the message.
        EXPECT_EQ(form->azure()->azureAuthPhase(), EntraPhase::error(refusal.reason));
        EXPECT_EQ(form->errorMessage(), refusal.reason);
        EXPECT_FALSE(form->saving());
    }
}

TEST_F(ProviderKeyFormEntraTest, ASelectionWhoseFlowCouldNotBeClosedStaysToChooseFrom)
{
    chooseDeployment();
    // When the discovery flow cannot be closed, the second sign-in does not begin and the choice
    // is kept, so the person can complete it again.
    manager.entraCancels.autoReply = [](const QString &) { return std::optional(test::httpFailure(500)); };
    announcements.clear();
    test::runTask(form->azure()->completeAzureSelection());
    ASSERT_TRUE(form->errorMessage());
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::choosingDeployment);
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(form->azure()->azureSelectedDeploymentId(), QStringLiteral("dep-1"));
    // The error is spoken first. The return to choosingDeployment is a change of phase, so its
    // sentence is spoken again after it.
    EXPECT_EQ(announcements, (QStringList{*form->errorMessage(), chooseSubscription}));
}

TEST_F(ProviderKeyFormEntraTest, APrivacyNoticeWithdrawnDuringTheSelectionStopsTheSecondStart)
{
    chooseDeployment();
    test::TaskOutcome<void> completed;
    // The cancel has no automatic reply, so the selection pauses between closing the discovery
    // flow and the second start. The notice is withdrawn in that gap, which a check made just at
    // the beginning would miss.
    auto running = test::collect(form->azure()->completeAzureSelection(), completed);
    form->setAcceptedPrivacy(false);
    manager.entraCancels.calls.last().reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return completed.done; }));
    const QString text = QStringLiteral("Review and accept the privacy notice before starting sign-in again.");
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraPhase::error(text));
    EXPECT_EQ(form->errorMessage(), text);
    EXPECT_FALSE(form->saving());
    // The one request is that of the discovery sign-in.
    EXPECT_EQ(manager.entraCodes.calls.size(), 1);
}

TEST_F(ProviderKeyFormEntraTest, CancellingClearsTheSignInAndClosesItsFlow)
{
    chooseDeployment();
    announcements.clear();
    manager.entraCancels.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(nullptr); };
    // All that discovery gathered goes at once, lists and choices alike, and the flow ID is used
    // one last time to close the flow on the server.
    test::runTask(form->azure()->cancelAzureSignIn());
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::canceled);
    EXPECT_TRUE(form->azure()->azureSubscriptions().isEmpty());
    EXPECT_TRUE(form->azure()->azureResources().isEmpty());
    EXPECT_TRUE(form->azure()->azureDeployments().isEmpty());
    EXPECT_EQ(form->azure()->azureSelectedSubscriptionId(), QString());
    EXPECT_FALSE(form->saving());
    EXPECT_FALSE(form->azure()->azureDiscoveryLoading());
    EXPECT_EQ(manager.entraCancels.argsSent(), QStringList{QStringLiteral("disc-1")});
    EXPECT_EQ(announcements, QStringList{QStringLiteral("Sign-in canceled.")});

    // Without a flow nothing is sent, and the phase is not spoken again.
    test::runTask(form->azure()->cancelAzureSignIn());
    EXPECT_EQ(manager.entraCancels.calls.size(), 1);
    EXPECT_EQ(announcements.size(), 1);
}

// Runs the form against a fake HTTP backend, so paths and JSON names are checked too. The tests
// above stop at a double of the manager and cannot see them.
class ProviderKeyFormEntraWire : public test::ProviderKeyFormWireTest
{
protected:
    void SetUp() override
    {
        // The set-up of the base fixture goes first, as the lines below already use makeForm and
        // backend.
        ProviderKeyFormWireTest::SetUp();
        form = makeForm(Form::AddMode{QStringLiteral("azure_openai")});
        form->azure()->setAzureAuthMode(QStringLiteral("entra"));
        form->setDisplayName(QStringLiteral("Azure Work"));
        form->setAcceptedPrivacy(true);
        form->azure()->setAzureTenantId(tenant);
        // With discovery on, endpoint and deployment may stay empty, and this fixture does not
        // type them.
        form->azure()->setAzureDiscoverResources(true);
        // This reply stays in force, so the second sign-in after a discovery gets the same flow
        // ID. The slash in flow/1 must reach the server unchanged in the body.
        backend.on("POST", "/api/v1/provider-accounts/azure/entra/device-code")
            .always(fake::Reply::json(QJsonObject{{QStringLiteral("flow_id"), QStringLiteral("flow/1")},
                {QStringLiteral("user_code"), QStringLiteral("MS-1")},
                {QStringLiteral("verification_url"), QStringLiteral("https://microsoft.example/devicelogin")},
                {QStringLiteral("expires_in"), 900}, {QStringLiteral("interval"), 5}}));
        backend.on("POST", "/api/v1/provider-accounts/azure/entra/cancel").always(fake::Reply::empty(204));
    }

    QJsonObject lastBodySentTo(const char *path) const
    {
        const QList<fake::Request> sentThere = backend.requests("POST", path);
        // Takes the latest request, since one test uses the device-code path twice. If nothing was
        // sent there, the result is an empty object, which equals none of the filled bodies
        // expected below.
        return sentThere.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sentThere.last().body).object();
    }

    std::unique_ptr<Form> form;
};

TEST_F(ProviderKeyFormEntraWire, SignInAndDiscoveryOnTheWire)
{
    // The first poll answers authorized and leads into discovery; a later one answers complete and
    // ends the second sign-in. The single reply is used up before the lasting one takes over.
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/poll")
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("authorized")}}))
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("complete")},
            {QStringLiteral("account_id"), QStringLiteral("az-9")}}));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/subscriptions")
        .always(fake::Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("sub/1")},
            {QStringLiteral("name"), QStringLiteral("Work")}}}));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/resources")
        .always(fake::Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("res/1")},
            {QStringLiteral("name"), QStringLiteral("work-ai")},
            {QStringLiteral("endpoint"), QStringLiteral("https://work-ai.openai.azure.com")}}}));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/deployments")
        .always(fake::Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("dep/1")},
            {QStringLiteral("name"), QStringLiteral("gpt-4o-prod")},
            {QStringLiteral("model"), QStringLiteral("gpt-4o")},
            {QStringLiteral("format"), QStringLiteral("OpenAI")}}}));

    test::runTask(form->azure()->startAzureSignIn());
    // Nothing the form leaves out is written: no account id in add mode, no default model.
    const QJsonObject start = lastBodySentTo("/api/v1/provider-accounts/azure/entra/device-code");
    EXPECT_FALSE(start.contains(QStringLiteral("account_id")));
    EXPECT_FALSE(start.contains(QStringLiteral("default_model")));
    EXPECT_EQ(start[QStringLiteral("discover_resources")], QJsonValue(true));

    // One call makes two requests here: the authorized reply sends the form on to fetch the
    // subscriptions before the task ends, so the list is already there in the check below.
    EXPECT_FALSE(test::runTask(form->azure()->pollAzureSignIn()));
    EXPECT_EQ(lastBodySentTo("/api/v1/provider-accounts/azure/entra/poll"),
        (QJsonObject{{QStringLiteral("flow_id"), QStringLiteral("flow/1")}}));
    EXPECT_EQ(form->azure()->azureSubscriptions().size(), 1);
    test::runTask(form->azure()->selectAzureSubscription(QStringLiteral("sub/1")));
    EXPECT_EQ(lastBodySentTo("/api/v1/provider-accounts/azure/entra/resources"),
        (QJsonObject{{QStringLiteral("flow_id"), QStringLiteral("flow/1")},
            {QStringLiteral("subscription_id"), QStringLiteral("sub/1")}}));
    test::runTask(form->azure()->selectAzureResource(QStringLiteral("res/1")));
    EXPECT_EQ(lastBodySentTo("/api/v1/provider-accounts/azure/entra/deployments"),
        (QJsonObject{{QStringLiteral("flow_id"), QStringLiteral("flow/1")},
            {QStringLiteral("resource_id"), QStringLiteral("res/1")}}));
    form->azure()->setAzureSelectedDeploymentId(QStringLiteral("dep/1"));

    // Closes the discovery flow and signs in anew with the chosen values, so from here on the
    // latest device-code body is the second one.
    test::runTask(form->azure()->completeAzureSelection());
    EXPECT_EQ(lastBodySentTo("/api/v1/provider-accounts/azure/entra/cancel"),
        (QJsonObject{{QStringLiteral("flow_id"), QStringLiteral("flow/1")}}));
    const QJsonObject second = lastBodySentTo("/api/v1/provider-accounts/azure/entra/device-code");
    EXPECT_EQ(second[QStringLiteral("discover_resources")], QJsonValue(false));
    EXPECT_EQ(second[QStringLiteral("account_config")][QStringLiteral("deployment_name")].toString(),
        QStringLiteral("gpt-4o-prod"));
    EXPECT_EQ(second[QStringLiteral("account_config")][QStringLiteral("resource_endpoint")].toString(),
        QStringLiteral("https://work-ai.openai.azure.com"));
    EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::showingCode);

    EXPECT_TRUE(test::runTask(form->azure()->pollAzureSignIn()));
    EXPECT_EQ(form->createdAccountId(), QStringLiteral("az-9"));
}

TEST_F(ProviderKeyFormEntraWire, RefusedStepsShowWhy)
{
    // A 401 has its own sentence and the server's detail is not shown. The other two put the
    // status before the detail.
    const std::pair<int, const char *> refusals[] = {
        {401, "Unauthorized - please sign in again"},
        {404, "HTTP 404: The sign-in is no longer known."},
        {500, "HTTP 500: The sign-in is no longer known."},
    };
    const QJsonObject detail{{QStringLiteral("detail"), QStringLiteral("The sign-in is no longer known.")}};
    for (const auto &[status, shown] : refusals) {
        SCOPED_TRACE(status);
        // A poll refused: the code stays on screen with the reason.
        backend.on("POST", "/api/v1/provider-accounts/azure/entra/poll").once(fake::Reply::json(detail, status));
        // The device-code route still has its lasting reply from SetUp, so this start succeeds and
        // gives the poll a flow to ask about.
        test::runTask(form->azure()->startAzureSignIn());
        EXPECT_FALSE(test::runTask(form->azure()->pollAzureSignIn()));
        EXPECT_EQ(form->errorMessage(), QString::fromUtf8(shown));
        EXPECT_EQ(form->azure()->azureAuthPhase(), EntraCase::showingCode);
        // A start refused: the reason in the message and the phase.
        backend.on("POST", "/api/v1/provider-accounts/azure/entra/device-code").once(fake::Reply::json(detail, status));
        // Uses up the refusal queued above, so the next round gets the lasting reply again. That
        // round also starts from the error phase this one leaves behind.
        test::runTask(form->azure()->startAzureSignIn());
        EXPECT_EQ(form->azure()->azureAuthPhase(), EntraPhase::error(QString::fromUtf8(shown)));
    }
}

} // namespace
} // namespace quorell
