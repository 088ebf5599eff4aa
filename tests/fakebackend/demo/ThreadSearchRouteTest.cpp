/*
 * Exercises the thread search of the demo backend: what matches, in which order hits come back,
 * what a hit carries, and which requests are refused. The tests build a request with one helper
 * and post it with another, so a malformed request is made by changing a good body before it is
 * sent. The expected ids are those of seeded threads, so the results depend on the demo's seed
 * data.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

class ThreadSearchRouteTest : public DemoBackendFixture
{
protected:
    const QString planningWyrle = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    const QString weeklyPlanning = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
    const QString readingList = QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002");

    net::HTTPResponse search(const QJsonObject &body)
    {
        return call("POST", QStringLiteral("/api/v1/threads/search"), QJsonDocument(body).toJson());
    }

    // Builds a complete request, archived threads included. A test that needs a bad field
    // overwrites it in the returned object.
    QJsonObject body(const QString &query, const QString &wyrleId) const
    {
        return {{QStringLiteral("query"), query}, {QStringLiteral("wyrle_id"), wyrleId},
            {QStringLiteral("include_archived"), true}};
    }
};

TEST_F(ThreadSearchRouteTest, FindsTitlesAndSummariesOfTheWyrle)
{
    serveSignedIn();
    // Upper case on purpose: the query must find "Reading list" and "reading list" alike.
    const net::HTTPResponse found = search(body(QStringLiteral("READING"), planningWyrle));
    ASSERT_EQ(found.status, 200);
    const QJsonArray hits = QJsonDocument::fromJson(found.body)[QStringLiteral("results")].toArray();
    // The indexes below rely on this size and on the order, in which the summary hit comes before
    // the title hit.
    ASSERT_EQ(hits.size(), 2);
    // The planning thread's messages mention the reading list: a summary hit.
    EXPECT_EQ(hits[0][QStringLiteral("thread_id")].toString(), weeklyPlanning);
    EXPECT_TRUE(hits[0][QStringLiteral("excerpt")].toString().contains(QStringLiteral("reading list")));
    EXPECT_EQ(hits[1][QStringLiteral("thread_id")].toString(), readingList);
    EXPECT_EQ(hits[1][QStringLiteral("title")].toString(), QStringLiteral("Reading list"));
    EXPECT_FALSE(hits[1].toObject().contains(QStringLiteral("excerpt"))) << "a title hit has no excerpt";

    // The inner quotes are part of the query, which asks for a phrase. No match gives an empty
    // results list.
    const net::HTTPResponse none = search(body(QStringLiteral("\"quarterly zebra\""), planningWyrle));
    EXPECT_TRUE(QJsonDocument::fromJson(none.body)[QStringLiteral("results")].toArray().isEmpty());
}

TEST_F(ThreadSearchRouteTest, RefusesWhatItCannotRead)
{
    serveSignedIn();
    EXPECT_EQ(search(body(QStringLiteral("plan"), QStringLiteral("no-such-wyrle"))).status, 404);
    // insert() replaces the value of an existing key, so the query becomes the number 7 while the
    // rest of the body stays good.
    QJsonObject numberQuery = body(QStringLiteral("plan"), planningWyrle);
    numberQuery.insert(QStringLiteral("query"), 7);
    EXPECT_EQ(search(numberQuery).status, 422);
    idToken.clear();
    EXPECT_EQ(search(body(QStringLiteral("plan"), planningWyrle)).status, 401);
}

} // namespace
} // namespace quorell::fake
