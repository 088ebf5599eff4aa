/*
 * Runs the Google picker sheet's model from end to end: showing the sheet posts to the start path,
 * the returned page goes to the browser session, a callback URL comes back, and a second post
 * fetches the files. A fake backend answers both posts and the browser only records URLs, so a
 * test plays Google's part by calling deliverCallback, which works only while the browser session
 * is waiting. The outcomes are read from picked, cancels and the model's failed state. A smaller
 * fixture then tests GooglePickerSession alone, where attempt ids decide which completion counts.
 */
#include "viewmodels/connectedapps/CloudGooglePickerSheetModel.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "models/connectedapps/GooglePickerFile.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "tests/support/TestText.h"
#include "tests/services/ClientServicesFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/connectedapps/GooglePickerSession.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QByteArray kPickerStartPath = QByteArrayLiteral("/api/v1/connected-apps/google_drive/picker/start");
const QByteArray kPickerResultPath = QByteArrayLiteral("/api/v1/connected-apps/google_drive/picker/result");
// The scheme has to be https and the host has to equal the googleSignInHost given in makeModel, or
// the model refuses to open the page.
const QString kPickerPage = QStringLiteral("https://accounts.google.com/o/picker?session=1");

// A callback must repeat the state s1 to be accepted; the "other state" case sends s9 and fails.
QJsonObject pickerStartJson(const QString &url = kPickerPage)
{
    return QJsonObject{{QStringLiteral("authorization_url"), url}, {QStringLiteral("state"), QStringLiteral("s1")}};
}

QJsonObject pickerFileJson(const char *id, const char *name)
{
    return QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("name"), QString::fromUtf8(name)},
        {QStringLiteral("mimeType"), QStringLiteral("application/pdf")}};
}

// The account is a parameter so that a reply can name acc-2 while the sheet belongs to acc-1,
// which must end in failure.
QJsonObject pickerResultJson(const QString &accountId, const QJsonArray &files)
{
    return QJsonObject{{QStringLiteral("account_id"), accountId}, {QStringLiteral("files"), files}};
}

// Puts no slash between the host and the question mark. Strict mode makes a malformed query an
// invalid URL instead of having Qt quietly correct it.
QUrl pickerCallback(const char *query)
{
    return QUrl(QStringLiteral("quorell://google-picker?") + QString::fromUtf8(query), QUrl::StrictMode);
}

// Matches the start reply's state and the sheet's account; r1 is handed on in the body of the
// result request.
const char *const kPickerSuccess = "state=s1&account_id=acc-1&status=success&result_state=r1";

// The sheet's model over the real client against the fake backend and a
// real browser session whose browser only records what it was asked to open.
class CloudGooglePickerSheetModelTest : public ClientServicesFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // These standing replies are the defaults; a test puts a one-time reply or a gate in front
        // of them for a single request.
        backend.on("POST", kPickerStartPath).always(fake::Reply::json(pickerStartJson()));
        // f2 comes before f1 and Plan before Budget, so sorting by id or by name would break the
        // order the first test expects.
        backend.on("POST", kPickerResultPath)
            .always(fake::Reply::json(pickerResultJson(u8("acc-1"),
                QJsonArray{pickerFileJson("f2", "Plan.pdf"), pickerFileJson("f1", "Budget.pdf")})));
        model = makeModel(*signedIn);
    }

    // Takes the user id so that a test can build a model with nobody signed in. The callbacks
    // write to this fixture's members, so the model must not outlive them.
    std::unique_ptr<CloudGooglePickerSheetModel> makeModel(const QString &userId)
    {
        auto made = std::make_unique<CloudGooglePickerSheetModel>(u8("acc-1"), u8("w-1"),
            CloudGooglePickerSheetModel::Callbacks{
                .onFilesPicked = [this](const QList<GooglePickerFile> &files) { picked.append(files); },
                .onCancel = [this] { ++cancels; },
            },
            CloudGooglePickerSheetModel::Dependencies{.accounts = appAccounts(),
                .web = web,
                .userId = userId,
                .googleSignInHost = u8("accounts.google.com")});
        // A run without an anchor fails before any page opens, so each model gets one here and a
        // test that wants none removes it.
        made->picker().setAnchor(&window);
        return made;
    }

    // The model goes while picked and cancels still exist; they are declared after it and would
    // otherwise be destroyed first. The pumps let work that the cancel or the reset has queued
    // finish before the members go.
    void TearDown() override
    {
        web.cancel();
        model.reset();
        pumpEvents();
        pumpEvents();
    }

    // Shows the sheet and waits for the browser to be asked to open the page.
    void showAndWaitForPages(int opens = 1)
    {
        model->shown();
        // The URL is recorded inside the opener, so its arrival alone does not show that the
        // session is ready; deliverCallback returns false when nobody waits.
        ASSERT_TRUE(pumpUntil([&] { return opened.size() == opens && web.isWaiting(); }));
    }

    // Waits until the run ends: the backend heard all it will, the picker waits no more.
    void settle()
    {
        // Checks that something did not happen mean little while a wait is still running, so tests
        // call this before them.
        ASSERT_TRUE(pumpUntil([&] { return !model->picker().isWaiting() && !web.isWaiting(); }));
        pumpEvents();
        pumpEvents();
    }

    // Compares the path without the query, since start requests carry the account in theirs. Each
    // match adds one, as a bool counts as 0 or 1.
    int requestsTo(const QByteArray &path) const
    {
        int count = 0;
        for (const fake::Request &request : backend.requests())
            count += request.path() == path;
        return count;
    }

    QList<QUrl> opened;
    // Returning true tells the session that the browser took the page.
    SystemBrowserAuthenticationSession web{clock, [this](const QUrl &url) {
                                               opened.append(url);
                                               return true;
                                           }};
    // Stands for the window the sheet is in.
    QObject window;
    std::unique_ptr<CloudGooglePickerSheetModel> model;
    // One entry for each onFilesPicked call, so the outer size counts the calls and the inner size
    // the files.
    QList<QList<GooglePickerFile>> picked;
    int cancels = 0;
};

TEST_F(CloudGooglePickerSheetModelTest, ThePickedFilesOfThisAccountReachThePresenterInTheBackendsOrder)
{
    showAndWaitForPages();
    EXPECT_EQ(opened.first(), QUrl(kPickerPage));
    EXPECT_EQ(backend.requests().first().target,
        "/api/v1/connected-apps/google_drive/picker/start?account_id=acc-1&wyrle_id=w-1");
    ASSERT_TRUE(web.deliverCallback(pickerCallback(kPickerSuccess)));
    ASSERT_TRUE(pumpUntil([&] { return !picked.isEmpty(); }));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().size(), 2);
    EXPECT_EQ(picked.first().first().id, u8("f2"));
    // The state comes from the start reply and result_state from the callback. Comparing parsed
    // objects keeps the key order out of it.
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
        (QJsonObject{{u8("account_id"), u8("acc-1")}, {u8("state"), u8("s1")}, {u8("result_state"), u8("r1")}}));
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(model->failed());
}

TEST_F(CloudGooglePickerSheetModelTest, ACancelFromGoogleCallsOnCancelAndAsksForNoFiles)
{
    showAndWaitForPages();
    // The status stands first here, unlike in kPickerSuccess, so the parameters must be found by
    // name.
    ASSERT_TRUE(web.deliverCallback(pickerCallback("status=cancel&state=s1&account_id=acc-1")));
    ASSERT_TRUE(pumpUntil([&] { return cancels == 1; }));
    settle();
    EXPECT_EQ(requestsTo(kPickerResultPath), 0);
    EXPECT_FALSE(model->failed());
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(CloudGooglePickerSheetModelTest, EveryFailureAfterThePagesOpenedEndsInTheFailedStateOnly)
{
    // A null callback stands for the URL with the extra slash, and an empty result keeps the
    // default files reply.
    struct Case
    {
        const char *name;
        const char *callback;
        std::optional<fake::Reply> result;
    };
    const QList<Case> cases{
        {"status error", "state=s1&account_id=acc-1&status=error", std::nullopt},
        {"slash after the host", nullptr, std::nullopt},
        {"other state", "state=s9&account_id=acc-1&status=success&result_state=r1", std::nullopt},
        {"no account", "state=s1&status=success&result_state=r1", std::nullopt},
        {"no files", kPickerSuccess, fake::Reply::json(pickerResultJson(u8("acc-1"), QJsonArray()))},
        {"another account's files", kPickerSuccess,
            fake::Reply::json(pickerResultJson(u8("acc-2"), QJsonArray{pickerFileJson("f1", "Budget.pdf")}))},
        {"result refused", kPickerSuccess, fake::Reply::empty(502)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An unused one-time reply would answer a later case, so a result is set only beside a
        // callback that gets as far as asking for files.
        if (c.result)
            backend.on("POST", kPickerResultPath).once(*c.result);
        const int before = static_cast<int>(opened.size());
        if (before == 0)
            showAndWaitForPages();
        else {
            model->tryAgain();
            // The old failure must be gone as soon as tryAgain returns, or the wait for failed()
            // below would pass on the previous case's outcome.
            ASSERT_FALSE(model->failed());
            ASSERT_TRUE(pumpUntil([&] { return opened.size() == before + 1 && web.isWaiting(); }));
        }
        // The slashed URL carries a cancel with the right state and account, so accepting it would
        // raise cancels instead of failing.
        const QUrl callback = c.callback ? pickerCallback(c.callback)
                                         : QUrl(u8("quorell://google-picker/?state=s1&account_id=acc-1&status=cancel"));
        ASSERT_TRUE(web.deliverCallback(callback));
        ASSERT_TRUE(pumpUntil([&] { return model->failed(); }));
    }
    // The first case starts with shown() and the others with tryAgain(), so seven cases make six
    // retries.
    EXPECT_EQ(model->retry(), static_cast<int>(cases.size()) - 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(CloudGooglePickerSheetModelTest, APageThatIsNotGooglesOrAStartRefusedFailsAndOpensNothing)
{
    // In turn: plain http, a host that merely begins with the expected one, the app's own scheme,
    // a server error, and a reply without a URL.
    const QList<fake::Reply> starts{
        fake::Reply::json(pickerStartJson(u8("http://accounts.google.com/o/picker"))),
        fake::Reply::json(pickerStartJson(u8("https://accounts.google.com.evil.example/o/picker"))),
        fake::Reply::json(pickerStartJson(u8("quorell://google-picker?status=success"))),
        fake::Reply::empty(500),
        fake::Reply::json(QJsonObject{{u8("state"), u8("s1")}}),
    };
    for (qsizetype i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        backend.on("POST", kPickerStartPath).once(starts[i]);
        const int asked = requestsTo(kPickerStartPath);
        i == 0 ? model->shown() : model->tryAgain();
        ASSERT_TRUE(pumpUntil([&] { return model->failed(); }));
        // Exactly one start request a round: a refused page is not asked for again by itself, and
        // a failure left from the round before would show up as a missing request.
        EXPECT_EQ(requestsTo(kPickerStartPath), asked + 1);
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(cancels, 0);
}

TEST_F(CloudGooglePickerSheetModelTest, WithoutAWindowOrAUserTheRunFails)
{
    model->picker().setAnchor(nullptr);
    model->shown();
    ASSERT_TRUE(pumpUntil([&] { return model->failed(); }));
    EXPECT_TRUE(opened.isEmpty());

    // makeModel sets the anchor again, so the empty user id is the only thing wrong in this half.
    model = makeModel(QString());
    const int asked = static_cast<int>(backend.requests().size());
    // tryAgain begins a run even though this model was never shown.
    model->tryAgain();
    ASSERT_TRUE(pumpUntil([&] { return model->failed(); }));
    EXPECT_EQ(backend.requests().size(), asked) << "nothing is asked for nobody";
}

TEST_F(CloudGooglePickerSheetModelTest, CancelClosesThePagesAndCallsOnCancelOnce)
{
    showAndWaitForPages();
    model->cancel();
    // Checked before any event is pumped, so the pages must close within cancel() itself.
    EXPECT_FALSE(web.isWaiting());
    settle();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(model->failed());
    // A callback that comes late finds nobody waiting.
    EXPECT_FALSE(web.deliverCallback(pickerCallback(kPickerSuccess)));
}

TEST_F(CloudGooglePickerSheetModelTest, HidingTheSheetClosesThePagesWithoutAWord)
{
    showAndWaitForPages();
    // Ends the run as cancel() does, but onCancel is not called, and the broken wait must not
    // surface as a failure either.
    model->hidden();
    EXPECT_FALSE(web.isWaiting());
    settle();
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(model->failed());
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(CloudGooglePickerSheetModelTest, ASessionChangeCancelsAndAResultAfterTheSheetWentWithItsAccountReportsNothing)
{
    showAndWaitForPages();
    model->sessionChanged();
    settle();
    EXPECT_EQ(cancels, 1);

    // Signing out or switching takes the sheet away while the result is on its way.
    const std::shared_ptr<fake::Gate> held = backend.on("POST", kPickerResultPath).hold();
    model->tryAgain();
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 2 && web.isWaiting(); }));
    ASSERT_TRUE(web.deliverCallback(pickerCallback(kPickerSuccess)));
    // The result request has to be out before the model goes, or the test would only cover a run
    // that ended before asking for files.
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    const qsizetype asked = backend.requests().size();
    model.reset();
    held->release(fake::Reply::json(pickerResultJson(u8("acc-1"), QJsonArray{pickerFileJson("f1", "Budget.pdf")})));
    ASSERT_TRUE(pumpUntil([&] { return held->isReleased(); }));
    pumpEvents();
    pumpEvents();
    EXPECT_TRUE(picked.isEmpty());
    // Still the one cancel from the session change; destroying the model adds none.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(backend.requests().size(), asked) << "nothing is asked again";
}

TEST_F(CloudGooglePickerSheetModelTest, PagesLeftOpenPastTheTimeLimitFail)
{
    showAndWaitForPages();
    // Moves the fake clock by the whole limit, so no real time passes. Running out of time counts
    // as a failure, not as a cancel.
    clock.advance(SystemBrowserAuthenticationSession::kDefaultTimeLimit);
    ASSERT_TRUE(pumpUntil([&] { return model->failed(); }));
    EXPECT_EQ(cancels, 0);
}

// The session alone: attempts order whatever arrives late.
class GooglePickerSessionTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        web.cancel();
        pumpEvents();
        pumpEvents();
    }

    FakeClock clock;
    int opens = 0;
    // Read afresh at each open through the captured this, so a test can change the answer between
    // attempts.
    bool browserTakes = true;
    SystemBrowserAuthenticationSession web{clock, [this](const QUrl &) {
                                               ++opens;
                                               return browserTakes;
                                           }};
    GooglePickerSession picker{web};
};

TEST_F(GooglePickerSessionTest, ALateCompletionOfAnEarlierAttemptIsIgnoredAndAReplacedWaitEnds)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    QCoro::Task<QUrl> firstWait = picker.waitForCallback(first, [] { return true; }, {});
    // QCoro tasks start running when called, so this wait has already replaced the first one
    // before either is awaited.
    QCoro::Task<QUrl> secondWait = picker.waitForCallback(second, [] { return true; }, {});
    EXPECT_THROW(runTask(std::move(firstWait)), Cancelled);
    // The id no longer matches the current attempt, so the URL is dropped and the second wait goes
    // on.
    picker.finish(first, QUrl(u8("quorell://google-picker?early")), nullptr);
    EXPECT_TRUE(picker.isWaiting());
    picker.finish(second, QUrl(u8("quorell://google-picker?late")), nullptr);
    EXPECT_FALSE(picker.isWaiting());
    EXPECT_EQ(runTask(std::move(secondWait)), QUrl(u8("quorell://google-picker?late")));
    // A cancel of nothing pending resumes nothing; a cancel naming another attempt neither.
    picker.cancel();
    // An id that was used before can wait again; only the attempt pending now is compared.
    QCoro::Task<QUrl> third = picker.waitForCallback(first, [] { return true; }, {});
    picker.cancel(second);
    EXPECT_TRUE(picker.isWaiting());
    picker.cancel();
    EXPECT_THROW(runTask(std::move(third)), Cancelled);
}

TEST_F(GooglePickerSessionTest, ABrowserThatDoesNotOpenAndACancelledTaskEndTheWait)
{
    browserTakes = false;
    const QUuid attempt = QUuid::createUuid();
    QCoro::Task<QUrl> refused =
        picker.waitForCallback(attempt, [&] { return picker.openWebSession(QUrl(kPickerPage), attempt); }, {});
    // The opener ran inside waitForCallback, so the count is already 1 before the task is awaited.
    // The refusal then surfaces as an APIError rather than as Cancelled.
    EXPECT_EQ(opens, 1);
    EXPECT_THROW(runTask(std::move(refused)), APIError);

    browserTakes = true;
    CancellationSource source;
    const QUuid next = QUuid::createUuid();
    QCoro::Task<QUrl> waiting = picker.waitForCallback(
        next, [&] { return picker.openWebSession(QUrl(kPickerPage), next); }, source.token());
    EXPECT_TRUE(web.isWaiting());
    // Cancelling the token must reach through the picker to the browser session, not just end the
    // task.
    source.cancel();
    EXPECT_THROW(runTask(std::move(waiting)), Cancelled);
    EXPECT_FALSE(web.isWaiting()) << "the pages were closed";

    source = CancellationSource();
    // The token is cancelled before the wait begins, so the wait must throw without leaving an
    // attempt behind.
    source.cancel();
    EXPECT_THROW(runTask(picker.waitForCallback(
                     QUuid::createUuid(), [] { return true; }, source.token())),
        Cancelled);
    EXPECT_FALSE(picker.isWaiting()) << "nothing was stored";
}

} // namespace
} // namespace quorell::test
