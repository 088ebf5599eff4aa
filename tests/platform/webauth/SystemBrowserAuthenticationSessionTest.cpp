/*
 * Tests a sign-in flow that opens a page in the browser and waits for a callback URL. A test
 * starts authenticate() through watchSession(), which writes the end of the flow into a
 * SessionOutcome, and then delivers a callback, cancels or moves the fake clock. The flow resumes
 * from the event loop, so events are pumped before an outcome is checked. The session gets its
 * opener from the test, which decides whether the browser seems to open.
 */
#include "base/error/ErrorCategory.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

using Code = WebAuthenticationSessionErrorCode;

// How one flow ended: done is set on success and on a session error, and url or error tells which
// of the two it was. While the flow waits, all three keep their initial values.
struct SessionOutcome
{
    bool done = false;
    std::optional<QUrl> url;
    std::optional<Code> error;
};

// Keeps a reference to out across the suspension, so the outcome has to live until the flow has
// ended. Only a WebAuthenticationSessionError is caught; another exception would leave done false.
QCoro::Task<void> watchSession(QCoro::Task<QUrl> task, SessionOutcome &out)
{
    try {
        out.url = co_await std::move(task);
    } catch (const WebAuthenticationSessionError &error) {
        out.error = error.code();
    }
    out.done = true;
}

const QUrl kSignInPage(QStringLiteral("https://auth.example/__/auth/handler?x=1"));
const QString kSignInScheme = QStringLiteral("com.example.app");

class SystemBrowserAuthenticationSessionTest : public ::testing::Test
{
protected:
    SystemBrowserAuthenticationSession::Opener opener()
    {
        // Reads browserOpens when it is called, so a test can change the answer after the session
        // has been built.
        return [this](const QUrl &url) {
            opened.append(url);
            return browserOpens;
        };
    }

    test::FakeClock clock;
    QList<QUrl> opened;
    bool browserOpens = true;
    // Declared last because it is built from the clock and an opener that uses the members above;
    // destruction runs in reverse, so they outlive it.
    SystemBrowserAuthenticationSession session{clock, opener()};
};

} // namespace

TEST_F(SystemBrowserAuthenticationSessionTest, TakesTheFirstCallbackOfItsSchemeOnly)
{
    SessionOutcome out;
    watchSession(session.authenticate(kSignInPage, kSignInScheme, false), out);
    // The page is opened inside authenticate() already, before events are pumped.
    EXPECT_EQ(opened, QList<QUrl>{kSignInPage});

    // A refused URL does not end the flow: the matching callback after these three is still
    // accepted.
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("https://evil.example/?code=1"))));
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("com.example.other:/x"))));
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("not a url"))));
    // QUrl lowers the case of a scheme when it parses, so this one matches the lower-case scheme
    // the flow waits for.
    const QUrl callback(QStringLiteral("COM.Example.App:/link?deep_link_id=abc"));
    EXPECT_TRUE(session.deliverCallback(callback));
    // The first match ended the wait, so a second URL of the same scheme is refused even though
    // the flow has not resumed yet.
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("com.example.app:/second"))));
    EXPECT_FALSE(session.isWaiting());

    // The flow goes on from the event loop, not inside the delivery.
    EXPECT_FALSE(out.done);
    test::pumpEvents();
    ASSERT_TRUE(out.done);
    EXPECT_EQ(out.url, callback);
    EXPECT_FALSE(out.error);
}

TEST_F(SystemBrowserAuthenticationSessionTest, IgnoresACallbackWhileNoFlowWaits)
{
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("com.example.app:/link"))));

    SessionOutcome out;
    watchSession(session.authenticate(kSignInPage, kSignInScheme, false), out);
    session.cancel();
    test::pumpEvents();
    EXPECT_EQ(out.error, Code::canceledLogin);
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("com.example.app:/late"))));
}

TEST_F(SystemBrowserAuthenticationSessionTest, TimesOutAfterTheTimeLimit)
{
    SessionOutcome out;
    watchSession(session.authenticate(kSignInPage, kSignInScheme, false), out);
    // One millisecond short of the limit the flow still waits. The further 1 ms below reaches the
    // limit exactly, and that already counts as timed out.
    clock.advance(SystemBrowserAuthenticationSession::kDefaultTimeLimit - 1ms);
    test::pumpEvents();
    EXPECT_FALSE(out.done);
    EXPECT_TRUE(session.isWaiting());

    clock.advance(1ms);
    test::pumpUntil([&] { return out.done; });
    EXPECT_EQ(out.error, Code::timedOut);
    EXPECT_EQ(WebAuthenticationSessionError(Code::timedOut).category(), ErrorCategory::timeout);
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("com.example.app:/late"))));
}

TEST_F(SystemBrowserAuthenticationSessionTest, ACallbackInTimeStopsTheTimeLimit)
{
    SessionOutcome out;
    watchSession(session.authenticate(kSignInPage, kSignInScheme, false), out);
    EXPECT_TRUE(session.deliverCallback(QUrl(QStringLiteral("com.example.app:/link"))));
    test::pumpEvents();
    // The sleep behind the time limit has to end with the flow, not stay on the clock until it
    // runs out.
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_TRUE(out.url);
}

TEST_F(SystemBrowserAuthenticationSessionTest, ANewFlowCancelsTheWaitingOne)
{
    SessionOutcome first, second;
    watchSession(session.authenticate(kSignInPage, kSignInScheme, false), first);
    watchSession(session.authenticate(kSignInPage, QStringLiteral("com.example.next"), false), second);
    // From the start of the second flow only its scheme counts, so a callback meant for the first
    // one is refused.
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("com.example.app:/link"))));
    EXPECT_TRUE(session.deliverCallback(QUrl(QStringLiteral("com.example.next:/link"))));
    test::pumpEvents();
    EXPECT_EQ(first.error, Code::canceledLogin);
    EXPECT_EQ(WebAuthenticationSessionError(Code::canceledLogin).errorCode(), 1);
    EXPECT_EQ(second.url, QUrl(QStringLiteral("com.example.next:/link")));
}

TEST_F(SystemBrowserAuthenticationSessionTest, FailsAtOnceWhenTheBrowserDoesNotOpen)
{
    browserOpens = false;
    SessionOutcome out;
    watchSession(session.authenticate(kSignInPage, kSignInScheme, false), out);
    // The failure already ends the wait inside authenticate(); only its report to the caller needs
    // the event loop.
    EXPECT_FALSE(session.isWaiting());
    test::pumpEvents();
    EXPECT_EQ(out.error, Code::cannotOpenBrowser);
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST_F(SystemBrowserAuthenticationSessionTest, GoingAwayCancelsTheWaitingFlow)
{
    SessionOutcome out;
    {
        // The inner scope destroys the session while its flow waits. The outcome stays outside,
        // because the flow writes to it later, when events are pumped.
        SystemBrowserAuthenticationSession shortLived(clock, opener());
        watchSession(shortLived.authenticate(kSignInPage, kSignInScheme, false), out);
    }
    test::pumpEvents();
    EXPECT_EQ(out.error, Code::canceledLogin);
}

TEST(SystemBrowser, OpensOnlyHttps)
{
    EXPECT_FALSE(openInSystemBrowser(QUrl(QStringLiteral("http://example.com/"))));
    EXPECT_FALSE(openInSystemBrowser(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(openInSystemBrowser(QUrl()));
}

TEST(SystemBrowserAuthenticationSession, ACallbackThatComesWhileTheBrowserOpensIsTaken)
{
    test::FakeClock clock;
    // The opener needs the session that is built with it, so it goes through a pointer that is set
    // before authenticate() runs. Its result, true for an accepted callback, also tells the
    // session that the browser opened. The session must therefore be waiting before it calls the
    // opener.
    SystemBrowserAuthenticationSession *self = nullptr;
    SystemBrowserAuthenticationSession session(clock,
        [&self](const QUrl &) { return self->deliverCallback(QUrl(QStringLiteral("com.example.app:/fast"))); });
    self = &session;
    SessionOutcome out;
    watchSession(session.authenticate(kSignInPage, kSignInScheme, false), out);
    test::pumpEvents();
    EXPECT_EQ(out.url, QUrl(QStringLiteral("com.example.app:/fast")));
    EXPECT_EQ(clock.pendingSleepers(), 0);
}
