/*
 * Asks for the participants of a seeded thread and of an unknown one, and tells the two answers
 * apart.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

class ThreadParticipantRoutesTest : public DemoBackendFixture
{};

TEST_F(ThreadParticipantRoutesTest, AThreadHasNoParticipantsAndAnUnknownOneIsNotFound)
{
    serveSignedIn();
    const net::HTTPResponse known =
        call("GET", QStringLiteral("/api/v1/threads/c1d2e3f4-0001-4a00-8000-000000000001/participants"));
    // A known thread without participants is a success with an empty list; 404 is kept for unknown
    // threads.
    ASSERT_EQ(known.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(known.body).array(), QJsonArray());
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/threads/no-such-thread/participants")).status, 404);
}

} // namespace
} // namespace quorell::fake
