#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

class TurnRoutesTest : public DemoBackendFixture
{};

// Every turn the demo lists as running or waiting for the user is one the
// backend knows: its state answers, as the listing shows it.
TEST_F(TurnRoutesTest, EveryListedTurnAnswersItsState)
{
    serveSignedIn();
    QJsonArray listed;
    for (const char *path : {"/api/v1/turns/active", "/api/v1/turns/waiting"}) {
        const net::HTTPResponse listing = call("GET", QString::fromLatin1(path));
        ASSERT_EQ(listing.status, 200) << path;
        for (const QJsonValue &turn : QJsonDocument::fromJson(listing.body)[QStringLiteral("turns")].toArray())
            listed.append(turn);
    }
    ASSERT_FALSE(listed.isEmpty());
    for (const QJsonValue &turn : std::as_const(listed)) {
        const QString turnId = turn[QStringLiteral("turn_id")].toString();
        SCOPED_TRACE(turnId.toStdString());
        const net::HTTPResponse state =
            call("GET", QStringLiteral("/api/v1/turns/") + turnId + QStringLiteral("/state"));
        ASSERT_EQ(state.status, 200);
        const QJsonObject snapshot = QJsonDocument::fromJson(state.body).object();
        EXPECT_EQ(snapshot[QStringLiteral("thread_id")], turn[QStringLiteral("thread_id")]);
        EXPECT_EQ(snapshot[QStringLiteral("status")].toString(), QStringLiteral("awaiting_user"));
        EXPECT_FALSE(snapshot[QStringLiteral("user_id")].toString().isEmpty());
    }
}

} // namespace
} // namespace quorell::fake
