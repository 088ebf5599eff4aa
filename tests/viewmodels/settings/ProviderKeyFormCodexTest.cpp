// The Codex device authorization of the AI connection form: the code it
// shows, each poll's outcome, and what reaches analytics and the log.

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "platform/net/TransportError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/settings/ProviderKeyFormSignInDoubles.h"
#include "viewmodels/settings/CodexKeyForm.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Form = ProviderKeyFormViewModel;
using CodexCase = CodexKeyForm::CodexAuthCase;

ProviderAccountsAPI::CodexDeviceCodeResponse codexCode(qint64 interval, QString flow = QStringLiteral("dev-1"))
{
    ProviderAccountsAPI::CodexDeviceCodeResponse code;
    code.userCode = QStringLiteral("ABCD-1234");
    code.verificationUrl = QStringLiteral("https://chatgpt.example/device");
    code.deviceAuthId = std::move(flow);
    code.interval = interval;
    code.expiresIn = 900;
    return code;
}

ProviderAccountsAPI::CodexPollResponse codexStatus(QString status, std::optional<QString> accountId = std::nullopt,
    std::optional<QString> message = std::nullopt)
{
    ProviderAccountsAPI::CodexPollResponse response;
    response.status = std::move(status);
    response.accountId = std::move(accountId);
    response.message = std::move(message);
    return response;
}

class ProviderKeyFormCodexTest : public test::ProviderKeyFormSignInTest
{
protected:
    void SetUp() override { form = makeForm(Form::AddMode{QStringLiteral("codex")}); }

    // Starts and answers with a code of that interval.
    void showCode(qint64 interval = 5, QString flow = QStringLiteral("dev-1"))
    {
        manager.codexCodes.autoReply = [interval, flow](const QString &) { return codexCode(interval, flow); };
        test::runTask(form->codex()->startCodexAuthorization());
        manager.codexCodes.autoReply = nullptr;
    }

    std::unique_ptr<Form> form;
};

TEST_F(ProviderKeyFormCodexTest, TheCodeIsShownWithAPollIntervalOfAtLeastThreeSeconds)
{
    const std::pair<qint64, int> intervals[] = {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {30, 30}};
    for (const auto &[given, stored] : intervals) {
        SCOPED_TRACE(given);
        form->setErrorMessage(QStringLiteral("An older failure"));
        test::TaskOutcome<void> started;
        auto running = test::collect(form->codex()->startCodexAuthorization(), started);
        EXPECT_TRUE(form->saving());
        EXPECT_EQ(form->errorMessage(), std::nullopt);
        ASSERT_FALSE(manager.codexCodes.calls.isEmpty());
        manager.codexCodes.calls.last().reply.finish(codexCode(given));
        ASSERT_TRUE(test::pumpUntil([&] { return started.done; }));

        EXPECT_EQ(form->codex()->codexPollIntervalSeconds(), stored);
        EXPECT_EQ(form->codex()->codexUserCode(), QStringLiteral("ABCD-1234"));
        EXPECT_EQ(form->codex()->codexVerificationUrl(), QStringLiteral("https://chatgpt.example/device"));
        EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::showingCode);
        EXPECT_FALSE(form->saving());
    }
    EXPECT_EQ(manager.codexCodes.argsSent().first(), QStringLiteral("{}"));
}

TEST_F(ProviderKeyFormCodexTest, AFailedStartShowsItsTextAndAnotherStartReplacesTheCode)
{
    test::TaskOutcome<void> started;
    auto running = test::collect(form->codex()->startCodexAuthorization(), started);
    manager.codexCodes.calls.last().reply.fail(test::httpFailure(500));
    ASSERT_TRUE(test::pumpUntil([&] { return started.done; }));

    ASSERT_TRUE(form->errorMessage());
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexKeyForm::CodexAuthPhase::error(*form->errorMessage()));
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(formAnalytics.lines,
        QStringList{QStringLiteral("codex_auth_start @ AddProviderKeySheet: ") + *form->errorMessage()});
    EXPECT_EQ(announcements, QStringList{*form->errorMessage()});

    showCode(10, QStringLiteral("dev-2"));
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::showingCode);
    EXPECT_EQ(form->codex()->codexPollIntervalSeconds(), 10);
}

TEST_F(ProviderKeyFormCodexTest, NothingHappensForAnotherProviderOrBeforeACode)
{
    auto openai = makeForm(Form::AddMode{QStringLiteral("openai")});
    EXPECT_EQ(openai->codex(), nullptr) << "another provider has no device authorization to start";

    EXPECT_FALSE(test::runTask(form->codex()->pollCodexAuthorizationOnce()));
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::idle);
    EXPECT_FALSE(form->codex()->codexWaiting());

    EXPECT_TRUE(manager.codexCodes.calls.isEmpty());
    EXPECT_TRUE(manager.codexPolls.calls.isEmpty());
}

TEST_F(ProviderKeyFormCodexTest, APollNamesTheConnectionAndIsWaitedFor)
{
    showCode();
    const std::pair<const char *, const char *> names[] = {
        {"  \n", "OpenAI Codex"},
        {"  Work Codex \n", "Work Codex"},
    };
    for (const auto &[typed, sent] : names) {
        SCOPED_TRACE(typed);
        form->setDisplayName(QString::fromUtf8(typed));
        test::TaskOutcome<bool> polled;
        auto running = test::collect(form->codex()->pollCodexAuthorizationOnce(), polled);
        EXPECT_TRUE(form->codex()->codexWaiting());
        EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::polling);
        const QJsonObject body = QJsonDocument::fromJson(manager.codexPolls.calls.last().args.toUtf8()).object();
        EXPECT_EQ(body,
            (QJsonObject{{QStringLiteral("device_auth_id"), QStringLiteral("dev-1")},
                {QStringLiteral("user_code"), QStringLiteral("ABCD-1234")},
                {QStringLiteral("display_name"), QString::fromUtf8(sent)},
                {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat"), QStringLiteral("tools")}}}));
        manager.codexPolls.calls.last().reply.finish(codexStatus(QStringLiteral("pending")));
        ASSERT_TRUE(test::pumpUntil([&] { return polled.done; }));
        EXPECT_EQ(polled.value, false);
        EXPECT_FALSE(form->codex()->codexWaiting());
    }
}

TEST_F(ProviderKeyFormCodexTest, EachPollReplyMovesThePhase)
{
    struct Reply
    {
        const char *name;
        ProviderAccountsAPI::CodexPollResponse response;
        CodexKeyForm::CodexAuthPhase phase;
        bool done;
        // errorMessage after the reply, which starts as "Earlier".
        std::optional<QString> errorMessage;
    };
    const QString earlier = QStringLiteral("Earlier");
    const QList<Reply> replies{
        {"pending", codexStatus(QStringLiteral("pending")), CodexCase::showingCode, false, std::nullopt},
        {"another letter case", codexStatus(QStringLiteral("Pending")),
            CodexKeyForm::CodexAuthPhase::error(QStringLiteral("Codex authorization failed.")), false, earlier},
        {"refused with a message",
            codexStatus(QStringLiteral("denied"), std::nullopt, QStringLiteral("Access was denied.")),
            CodexKeyForm::CodexAuthPhase::error(QStringLiteral("Access was denied.")), false, earlier},
        {"complete without an account", codexStatus(QStringLiteral("complete")), CodexCase::success, true, earlier},
        {"complete with an empty account id", codexStatus(QStringLiteral("complete"), QString()), CodexCase::success,
            true, earlier},
    };
    for (const Reply &reply : replies) {
        SCOPED_TRACE(reply.name);
        formAnalytics.lines.clear();
        showCode();
        form->setErrorMessage(earlier);
        manager.codexPolls.autoReply = [&reply](const QString &) { return reply.response; };
        EXPECT_EQ(test::runTask(form->codex()->pollCodexAuthorizationOnce()), reply.done);
        EXPECT_EQ(form->codex()->codexAuthPhase(), reply.phase);
        EXPECT_EQ(form->errorMessage(), reply.errorMessage);
        EXPECT_FALSE(form->codex()->codexWaiting());
        EXPECT_EQ(form->createdAccountId(), std::nullopt);
        EXPECT_EQ(formAnalytics.lines,
            reply.done ? QStringList{QStringLiteral("provider_account_add {provider=codex} +session")} : QStringList{});
    }
    EXPECT_TRUE(manager.initializations.calls.isEmpty());
}

TEST_F(ProviderKeyFormCodexTest, ACompleteAuthorizationInitializesTheNewConnectionFirst)
{
    showCode();
    manager.codexPolls.autoReply = [](const QString &) {
        return codexStatus(QStringLiteral("complete"), QStringLiteral("acct-7"));
    };
    test::TaskOutcome<bool> polled;
    auto running = test::collect(form->codex()->pollCodexAuthorizationOnce(), polled);
    ASSERT_TRUE(test::pumpUntil([&] { return !manager.initializations.calls.isEmpty(); }));
    EXPECT_EQ(manager.initializations.argsSent(), QStringList{QStringLiteral("acct-7")});
    EXPECT_EQ(form->createdAccountId(), QStringLiteral("acct-7"));
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::polling);
    EXPECT_TRUE(formAnalytics.lines.isEmpty());

    manager.initializations.calls.last().reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return polled.done; }));
    EXPECT_EQ(polled.value, true);
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::success);
    EXPECT_FALSE(form->codex()->codexWaiting());
    EXPECT_EQ(formAnalytics.lines, QStringList{QStringLiteral("provider_account_add {provider=codex} +session")});
}

TEST_F(ProviderKeyFormCodexTest, AFailedInitializationIsLoggedAndTheConnectionStillCounts)
{
    showCode();
    manager.codexPolls.autoReply = [](const QString &) {
        return codexStatus(QStringLiteral("complete"), QStringLiteral("acct-7"));
    };
    manager.initializations.autoReply = [](const QString &) { return std::optional(test::httpFailure(503)); };
    test::LogCapture log;
    EXPECT_TRUE(test::runTask(form->codex()->pollCodexAuthorizationOnce()));

    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::success);
    EXPECT_EQ(form->createdAccountId(), QStringLiteral("acct-7"));
    ASSERT_EQ(formAnalytics.lines.size(), 2);
    EXPECT_TRUE(
        formAnalytics.lines[0].startsWith(QStringLiteral("codex_model_initialization @ AddProviderKeySheet: ")));
    EXPECT_EQ(formAnalytics.lines[1], QStringLiteral("provider_account_add {provider=codex} +session"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(
        QStringLiteral("⚠️ Failed to initialize Codex provider account after authorization: ")));
}

TEST_F(ProviderKeyFormCodexTest, AFailedPollShowsItsTextAndTheNextPollStartsOver)
{
    showCode();
    test::TaskOutcome<bool> polled;
    auto running = test::collect(form->codex()->pollCodexAuthorizationOnce(), polled);
    manager.codexPolls.calls.last().reply.fail(
        std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)));
    ASSERT_TRUE(test::pumpUntil([&] { return polled.done; }));

    EXPECT_EQ(polled.value, false);
    EXPECT_EQ(form->errorMessage(), QStringLiteral("The request timed out."));
    EXPECT_EQ(form->codex()->codexAuthPhase(),
        CodexKeyForm::CodexAuthPhase::error(QStringLiteral("The request timed out.")));
    EXPECT_FALSE(form->codex()->codexWaiting());
    EXPECT_EQ(formAnalytics.lines,
        QStringList{QStringLiteral("codex_auth_poll @ AddProviderKeySheet: The request timed out.")});

    test::TaskOutcome<bool> again;
    auto retrying = test::collect(form->codex()->pollCodexAuthorizationOnce(), again);
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::polling);
    manager.codexPolls.calls.last().reply.finish(codexStatus(QStringLiteral("pending")));
    ASSERT_TRUE(test::pumpUntil([&] { return again.done; }));
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::showingCode);
    EXPECT_EQ(form->errorMessage(), std::nullopt);
}

TEST_F(ProviderKeyFormCodexTest, ANewCodeDuringAPollServesOnlyTheNextPoll)
{
    showCode();
    test::TaskOutcome<bool> polled;
    auto running = test::collect(form->codex()->pollCodexAuthorizationOnce(), polled);
    showCode(5, QStringLiteral("dev-2"));
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::showingCode);

    // The poll in flight still applies its answer.
    manager.codexPolls.calls.first().reply.finish(codexStatus(QStringLiteral("complete")));
    ASSERT_TRUE(test::pumpUntil([&] { return polled.done; }));
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::success);

    manager.codexPolls.autoReply = [](const QString &) { return codexStatus(QStringLiteral("pending")); };
    test::runTask(form->codex()->pollCodexAuthorizationOnce());
    ASSERT_EQ(manager.codexPolls.calls.size(), 2);
    EXPECT_TRUE(manager.codexPolls.calls.last().args.contains(QStringLiteral("\"device_auth_id\":\"dev-2\"")));
}

using ProviderKeyFormCodexWire = test::ProviderKeyFormWireTest;

TEST_F(ProviderKeyFormCodexWire, TheAuthorizationOnTheWire)
{
    backend.on("POST", "/api/v1/provider-accounts/codex/device-code")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("user_code"), QStringLiteral("ABCD-1234")},
            {QStringLiteral("verification_url"), QStringLiteral("https://chatgpt.example/device")},
            {QStringLiteral("device_auth_id"), QStringLiteral("dev-1")}, {QStringLiteral("interval"), 2},
            {QStringLiteral("expires_in"), 900}}));
    backend.on("POST", "/api/v1/provider-accounts/codex/poll")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("complete")},
            {QStringLiteral("account_id"), QStringLiteral("acct/7")}}));
    backend.on("POST", "/api/v1/provider-accounts/acct%2F7/initialize")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("provider_account_id"), QStringLiteral("acct/7")},
            {QStringLiteral("status"), QStringLiteral("ready")}}));
    auto form = makeForm(Form::AddMode{QStringLiteral("codex")});

    test::runTask(form->codex()->startCodexAuthorization());
    EXPECT_EQ(backend.requests("POST", "/api/v1/provider-accounts/codex/device-code").constFirst().body, "{}");
    EXPECT_EQ(form->codex()->codexPollIntervalSeconds(), 3);
    EXPECT_TRUE(test::runTask(form->codex()->pollCodexAuthorizationOnce()));
    EXPECT_EQ(bodySentTo("/api/v1/provider-accounts/codex/poll"),
        (QJsonObject{{QStringLiteral("device_auth_id"), QStringLiteral("dev-1")},
            {QStringLiteral("user_code"), QStringLiteral("ABCD-1234")},
            {QStringLiteral("display_name"), QStringLiteral("OpenAI Codex")},
            {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat"), QStringLiteral("tools")}}}));
    EXPECT_EQ(backend.requests("POST", "/api/v1/provider-accounts/acct%2F7/initialize").size(), 1);
    EXPECT_EQ(form->createdAccountId(), QStringLiteral("acct/7"));
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexCase::success);
}

TEST_F(ProviderKeyFormCodexWire, AStartTheBackendRefusesShowsWhy)
{
    const std::pair<int, const char *> refusals[] = {
        {401, "Unauthorized - please sign in again"},
        {404, "HTTP 404: Codex is not enabled"},
        {500, "HTTP 500: Codex is not enabled"},
    };
    for (const auto &[status, shown] : refusals) {
        SCOPED_TRACE(status);
        backend.on("POST", "/api/v1/provider-accounts/codex/device-code")
            .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Codex is not enabled")}},
                status));
        auto form = makeForm(Form::AddMode{QStringLiteral("codex")});
        test::runTask(form->codex()->startCodexAuthorization());
        EXPECT_EQ(form->errorMessage(), QString::fromUtf8(shown));
        EXPECT_EQ(form->codex()->codexAuthPhase(), CodexKeyForm::CodexAuthPhase::error(QString::fromUtf8(shown)));
    }
}

} // namespace
} // namespace quorell
