/*
 * Drives the ChatGPT device-code sign-in model with hand-answered calls and a clock that tests
 * move themselves. Starting asks for a code, and the model then waits and polls until a complete
 * reply, a restart, leaving the form or its own destruction ends the loop. Failed polls and
 * unknown replies change the status text but do not stop it. Tests step the clock to just before
 * and onto a poll, and count the polls sent. The demo test runs the whole path against a backend
 * that answers by itself.
 */
#include "viewmodels/aiconnections/CodexSignInModel.h"

#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "tests/viewmodels/aiconnections/SignInModelFixture.h"
#include "viewmodels/settings/CodexKeyForm.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using CodexPhase = CodexKeyForm::CodexAuthCase;

// The page can be replaced so that tests can hand the model addresses it must refuse to show as a
// link.
ProviderAccountsAPI::CodexDeviceCodeResponse codexCode(const char *deviceId, qint64 interval,
    const char *page = "https://chatgpt.example/device")
{
    return {.userCode = test::u8("ABCD-1234"),
        .verificationUrl = test::u8(page),
        .deviceAuthId = test::u8(deviceId),
        .interval = interval,
        .expiresIn = 900};
}

ProviderAccountsAPI::CodexPollResponse codexReply(const char *status, std::optional<QString> accountId = std::nullopt)
{
    return {.status = test::u8(status), .accountId = std::move(accountId)};
}

class CodexSignInModelTest : public test::SignInModelTest
{
protected:
    void SetUp() override
    {
        form = sharedForm("codex");
        model = std::make_unique<CodexSignInModel>(form, clock, clipboard);
    }
    void TearDown() override
    {
        model.reset();
        test::SignInModelTest::TearDown();
    }

    // Presses start and answers the code request.
    void startWith(ProviderAccountsAPI::CodexDeviceCodeResponse code)
    {
        // The count from before the press lets the helper serve restarts, when earlier code
        // requests are still in the list. After the final pump the model has its code and its
        // first wait has begun, so a test may advance the clock straight away.
        const qsizetype before = manager.codexCodes.calls.size();
        model->start();
        ASSERT_TRUE(test::pumpUntil([&] { return manager.codexCodes.calls.size() > before; }));
        manager.codexCodes.calls.last().reply.finish(std::move(code));
        test::pumpEvents();
    }
    // Counts polls sent, answered or not. Tests that loop over cases clear the list first, so each
    // case counts from zero.
    qsizetype polls() const { return manager.codexPolls.calls.size(); }

    std::shared_ptr<ProviderKeyFormViewModel> form;
    std::unique_ptr<CodexSignInModel> model;
};

TEST_F(CodexSignInModelTest, BeforeACodeOnlyTheStartShowsAndItIsHeldWhileTheCodeIsAskedFor)
{
    EXPECT_FALSE(model->showsCode());
    EXPECT_EQ(model->startButtonText(), QStringLiteral("Start ChatGPT Authorization"));
    EXPECT_TRUE(model->startEnabled());

    // The start is pressed directly, not through startWith, to catch the moment when the request
    // is out and the button is held. Once the code arrives the button works again, now as a
    // restart.
    model->start();
    ASSERT_TRUE(test::pumpUntil([&] { return !manager.codexCodes.calls.isEmpty(); }));
    EXPECT_FALSE(model->startEnabled());
    manager.codexCodes.calls.last().reply.finish(codexCode("dev-1", 5));
    test::pumpEvents();

    EXPECT_TRUE(model->showsCode());
    EXPECT_TRUE(model->startEnabled());
    EXPECT_EQ(model->startButtonText(), QStringLiteral("Restart Authorization"));
    EXPECT_EQ(model->statusText(), QStringLiteral("Waiting for ChatGPT authorization…"));
    EXPECT_EQ(model->verificationLink(), QUrl(QStringLiteral("https://chatgpt.example/device")));
    model->leaveForm();
}

TEST_F(CodexSignInModelTest, PollsComeOneIntervalApartButNeverUnderThreeSeconds)
{
    // Intervals of 0, 1 and 2 are raised to 3s, while 5 is kept as it is.
    const std::pair<qint64, std::chrono::seconds> intervals[] = {{0, 3s}, {1, 3s}, {2, 3s}, {5, 5s}};
    for (const auto &[interval, wait] : intervals) {
        SCOPED_TRACE(interval);
        manager.codexPolls.calls.clear();
        manager.codexPolls.autoReply = [](const QString &) { return codexReply("pending"); };
        startWith(codexCode("dev-1", interval));
        // Stopping one millisecond short shows that the poll does not come early. The next
        // millisecond completes the wait, and a further full wait brings the second poll.
        advance(wait - 1ms);
        EXPECT_EQ(polls(), 0);
        advance(1ms);
        EXPECT_EQ(polls(), 1);
        EXPECT_EQ(form->codex()->codexAuthPhase(), CodexPhase::showingCode);
        advance(wait);
        EXPECT_EQ(polls(), 2);
        // The pending replies would keep this loop alive, and its polls would be counted in the
        // next row, so it is ended before the next code is asked for.
        model->leaveForm();
        test::pumpEvents();
    }
}

TEST_F(CodexSignInModelTest, ACompleteReplyEndsTheLoopWithOrWithoutAnAccount)
{
    const std::optional<QString> accounts[] = {QStringLiteral("acct-1"), std::nullopt};
    for (const std::optional<QString> &accountId : accounts) {
        SCOPED_TRACE(accountId.value_or(QStringLiteral("no account")).toStdString());
        manager.codexPolls.calls.clear();
        // The lambda refers to an entry of accounts, which lives only as long as the test body.
        // The complete reply ends the loop, so no poll calls it later.
        manager.codexPolls.autoReply = [&accountId](const QString &) { return codexReply("complete", accountId); };
        // Any initialization request is answered at once with success, so none is left waiting
        // when authorizing is checked below.
        manager.initializations.autoReply = [](const QString &) { return std::exception_ptr(); };
        startWith(codexCode("dev-1", 3));
        advance(3s);
        ASSERT_EQ(polls(), 1);
        EXPECT_EQ(form->codex()->codexAuthPhase(), CodexPhase::success);
        EXPECT_EQ(model->statusText(), QStringLiteral("Connected. Choose Add to finish."));
        EXPECT_TRUE(test::pumpUntil([&] { return !model->authorizing(); }));
        // Thirty seconds would hold ten waits of 3s, so a loop still running would have polled
        // again.
        advance(30s);
        EXPECT_EQ(polls(), 1);
    }
}

TEST_F(CodexSignInModelTest, FailuresAndUnknownAnswersKeepPolling)
{
    startWith(codexCode("dev-1", 3));
    advance(3s);
    ASSERT_EQ(polls(), 1);
    manager.codexPolls.calls.last().reply.fail(test::httpFailure(500));
    test::pumpEvents();
    // The failure puts the form in the error phase, yet the next poll still goes out 3s later. An
    // unknown status such as slow_down gives the general failure text and keeps the loop going
    // too.
    EXPECT_EQ(form->codex()->codexAuthPhase().value(), CodexPhase::error);
    EXPECT_EQ(model->statusText(), form->codex()->codexAuthPhase().errorMessage());

    advance(3s);
    ASSERT_EQ(polls(), 2);
    manager.codexPolls.calls.last().reply.finish(codexReply("slow_down"));
    test::pumpEvents();
    EXPECT_EQ(model->statusText(), QStringLiteral("Codex authorization failed."));

    advance(3s);
    ASSERT_EQ(polls(), 3);
    manager.codexPolls.calls.last().reply.finish(codexReply("pending"));
    test::pumpEvents();
    // A pending reply undoes the earlier failures: the phase returns to showing the code and the
    // form's error message is gone.
    EXPECT_EQ(form->codex()->codexAuthPhase(), CodexPhase::showingCode);
    EXPECT_EQ(form->errorMessage(), std::nullopt);
    model->leaveForm();
}

TEST_F(CodexSignInModelTest, ARestartReplacesTheLoopAndForgetsTheCopy)
{
    manager.codexPolls.autoReply = [](const QString &) { return codexReply("pending"); };
    startWith(codexCode("dev-1", 3));
    model->copyCode();
    EXPECT_TRUE(model->codeCopied());

    // The first loop would poll 3s after its start, which is 2s after the restart. The new code
    // asks for 4s, so the 3s step below passes the old loop's time without reaching the new one's.
    advance(1s);
    startWith(codexCode("dev-2", 4));
    EXPECT_FALSE(model->codeCopied());
    // Only the new loop polls, the new code's wait apart.
    advance(3s);
    EXPECT_EQ(polls(), 0);
    advance(1s);
    ASSERT_EQ(polls(), 1);
    // The device id shows which loop sent the poll, which the count alone could not tell.
    EXPECT_TRUE(manager.codexPolls.calls.last().args.contains(QStringLiteral("\"device_auth_id\":\"dev-2\"")));
    advance(4s);
    EXPECT_EQ(polls(), 2);
    model->leaveForm();
}

TEST_F(CodexSignInModelTest, LeavingTheFormOrTheSectionGoingStopsPolling)
{
    manager.codexPolls.autoReply = [](const QString &) { return codexReply("pending"); };
    startWith(codexCode("dev-1", 3));
    advance(3s);
    ASSERT_EQ(polls(), 1);
    model->leaveForm();
    advance(1min);
    EXPECT_EQ(polls(), 1);
    EXPECT_TRUE(test::pumpUntil([&] { return !model->authorizing(); }));

    // The model is destroyed in the middle of its first wait. The count stays at the 1 left by the
    // earlier loop, so the destruction alone is enough to stop polling.
    startWith(codexCode("dev-2", 3));
    model.reset();
    advance(1min);
    EXPECT_EQ(polls(), 1);
}

TEST_F(CodexSignInModelTest, ACodeIsCopiedAsPlainTextAndItsPageShownOnlyWhenItIsAWebPage)
{
    // Without a code there is nothing to copy, and the clipboard must stay untouched.
    model->copyCode();
    EXPECT_TRUE(clipboard.writes().isEmpty());

    // An address without a scheme gives no link, but the code is still shown, so the person can go
    // on by hand.
    startWith(codexCode("dev-1", 3, "chatgpt.example/device"));
    EXPECT_EQ(model->verificationLink(), std::nullopt);
    EXPECT_TRUE(model->showsCode());
    EXPECT_EQ(model->copyButtonText(), QStringLiteral("Copy"));
    EXPECT_EQ(model->copyAccessibleName(), QStringLiteral("Copy auth code"));
    EXPECT_EQ(model->copyHint(), QStringLiteral("Copy the code if ChatGPT does not prefill it."));

    model->copyCode();
    EXPECT_EQ(clipboard.writes(), (QList<test::RecordingClipboard::Write>{{QStringLiteral("ABCD-1234"), false}}));
    EXPECT_EQ(model->copyButtonText(), QStringLiteral("Copied"));
    EXPECT_EQ(model->copyAccessibleName(), QStringLiteral("Copied auth code"));
    EXPECT_EQ(model->copyHint(), QStringLiteral("Auth code copied to clipboard."));

    // Each address breaks a different rule: plain http, a scheme that is not for web pages, a user
    // name before the host, and no host at all.
    const char *pages[] = {"http://chatgpt.example/device", "javascript:alert(1)", "https://user@chatgpt.example/",
        "https:///device"};
    for (const char *page : pages) {
        SCOPED_TRACE(page);
        startWith(codexCode("dev-2", 3, page));
        EXPECT_EQ(model->verificationLink(), std::nullopt);
    }
    model->leaveForm();
}

using CodexSignInModelDemoTest = test::SignInModelDemoTest;

TEST_F(CodexSignInModelDemoTest, TheDemoAuthorizesOnTheSecondPollAndListsTheNewConnection)
{
    const std::shared_ptr<ProviderKeyFormViewModel> form = sharedForm("codex");
    form->setDisplayName(QStringLiteral("My ChatGPT"));
    CodexSignInModel model(form, clock, clipboard);
    int accountNotices = 0;
    QObject context;
    bus.observe<ProviderAccountsDidChange>(&context, [&](const ProviderAccountsDidChange &) { ++accountNotices; });

    model.start();
    ASSERT_TRUE(test::pumpUntil([&] { return model.showsCode(); }));
    advance(5s);
    // Showing the code is already true before the first poll, so the test also waits until no poll
    // is under way. Only then is the pending reply taken in and the next wait begun.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return form->codex()->codexAuthPhase() == CodexPhase::showingCode && !form->codex()->codexWaiting(); }));
    EXPECT_EQ(accountNotices, 0);
    advance(5s);
    ASSERT_TRUE(test::pumpUntil([&] { return form->codex()->codexAuthPhase() == CodexPhase::success; }));
    EXPECT_TRUE(test::pumpUntil([&] { return !model.authorizing(); }));
    // The lists that show connections hear of the new one.
    EXPECT_GE(accountNotices, 1);
    EXPECT_TRUE(listedNames().contains(QStringLiteral("My ChatGPT")));
    // Exactly two polls reached the backend: the one that found the sign-in pending and the one
    // that completed it.
    EXPECT_EQ(backend.requests("POST", "/api/v1/provider-accounts/codex/poll").size(), 2);
}

} // namespace
} // namespace quorell
