/*
 * Checks the retry delays, the live dependencies against a fake backend, and the binding of
 * composers. The live tests build their dependencies from the fixture's client, session, defaults
 * and clock, run load, save and remove as tasks, and read the requests back from the backend.
 */
#include "services/drafts/DraftSync.h"

#include "api/client/APIError.h"
#include "services/account/AccountSession.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

TEST(DraftSync, RetriesWaitLongerUpToHalfAMinute)
{
    // The wait doubles from 2 s with each retry, 2 to the power n + 1, and is capped: n = 3 gives
    // 16, while n = 4 would give 32 and is cut to 30.
    const int expectedSeconds[] = {2, 4, 8, 16, 30, 30, 30};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(DraftSync::retryDelayFor(n), std::chrono::seconds(expectedSeconds[n])) << n;
}

class DraftSyncLive : public APIClientFixture
{
protected:
    AccountSession session{QStringLiteral("uid-1")};
    // Belongs to the fixture, so it outlives a DraftSync made inside a test and can hand the
    // install id to the next one.
    FakeUserDefaults draftDefaults;
    FakeClock deviceClock{QDateTime(QDate(2025, 3, 1), QTime(9, 31), Qt::UTC)};
};

TEST_F(DraftSyncLive, DeviceIsThisInstallationOnAMacKeptAcrossRuns)
{
    QString first;
    {
        // Lives in its own block, so it is gone before the second object is made and the id can
        // come back from the defaults alone.
        DraftSync sync(DraftSync::liveDependencies(*client, session, draftDefaults, deviceClock));
        first = sync.device().id;
        EXPECT_EQ(sync.device().kind, DevicePlatform::mac);
        // The length of a UUID written with hyphens and without braces.
        EXPECT_EQ(first.size(), 36);
        EXPECT_EQ(draftDefaults.string(QStringLiteral("draftSync.installId")), first);
    }
    DraftSync again(DraftSync::liveDependencies(*client, session, draftDefaults, deviceClock));
    EXPECT_EQ(again.device().id, first);
}

TEST_F(DraftSyncLive, LiveFormsGoThroughTheDraftEndpoints)
{
    DraftSync::Dependencies live = DraftSync::liveDependencies(*client, session, draftDefaults, deviceClock);
    EXPECT_EQ(live.session.userId(), QStringLiteral("uid-1"));

    // The replies are used in order. The 404 means that the thread has no draft and loads as
    // nullopt; the 500 must reach the caller as an API error, or a server fault would look like a
    // missing draft.
    backend.on("GET", "/api/v1/threads/{id}/draft")
        .once(fake::Reply::json(object(R"({"detail":"none"})"), 404))
        .once(fake::Reply::json(object(R"({"detail":"boom"})"), 500));
    backend.on("PUT", "/api/v1/threads/{id}/draft").always(fake::Reply::json(object(R"({"applied":true})")));
    backend.on("DELETE", "/api/v1/threads/{id}/draft").always(fake::Reply::json(object(R"({"applied":true})")));
    // The slash in the id shows that it is percent-encoded: it must reach the path as t%2F1, not
    // as two segments.
    const DraftTarget target = DraftTarget::thread(QStringLiteral("t/1"));
    const QDateTime typedAt(QDate(2025, 3, 1), QTime(9, 30, 5, 250), Qt::UTC);
    const QString account = QStringLiteral("uid-1");

    EXPECT_EQ(runTask(live.load(target, account, {})), std::nullopt);
    EXPECT_TRUE(apiErrorOf(live.load(target, account, {})));

    EXPECT_TRUE(runTask(live.save(target, QStringLiteral("hi"), typedAt, account, {})).applied);
    // Reads the save's request, so it has to come before the remove adds another. client_now is
    // the device clock's 09:31, not the time of typing.
    const QJsonObject body = backend.requests().last().json().object();
    EXPECT_EQ(body.value(QStringLiteral("device_id")).toString(),
        *draftDefaults.string(QStringLiteral("draftSync.installId")));
    EXPECT_EQ(body.value(QStringLiteral("client_now")).toString(), QStringLiteral("2025-03-01T09:31:00.000Z"));

    // The remove sends its times in the query, where colons become %3A and the 250 ms are kept.
    EXPECT_TRUE(runTask(live.remove(target, typedAt, account, {})).applied);
    EXPECT_EQ(backend.requests().last().target,
        "/api/v1/threads/t%2F1/draft?typed_at=2025-03-01T09%3A30%3A05.250Z"
        "&client_now=2025-03-01T09%3A31%3A00.000Z");
}

TEST(DraftSync, UnbindLeavesANewerBinding)
{
    FakeClock clock;
    FakeUserDefaults defaults;
    const AccountSession session(QStringLiteral("uid-1"));
    // The server calls can stay empty because the test does nothing but bind and unbind.
    DraftSync sync({.load = {}, .save = {}, .remove = {}, .session = session, .clock = clock, .defaults = defaults});
    const QString key = QStringLiteral("thread:t1");
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    sync.bind(key, first, {});
    // Replaces the first binding of the key. An unbind with the first id, arriving late, must then
    // change nothing; the key becomes free when the second id is unbound.
    sync.bind(key, second, {});
    sync.unbind(key, first);
    EXPECT_TRUE(sync.isBound(key));
    sync.unbind(key, second);
    EXPECT_FALSE(sync.isBound(key));
}
