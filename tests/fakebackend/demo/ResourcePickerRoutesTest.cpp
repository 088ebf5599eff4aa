/*
 * Checks the routes that feed resource pickers for connected apps: Slack channels, GitHub
 * repositories, Linear teams and the resolving of pasted Figma links. The fixture serves a
 * signed-in user first, and the last request runs after the token is cleared, so it must stay at
 * the end.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

class ResourcePickerRoutesTest : public DemoBackendFixture
{
protected:
    net::HTTPResponse resolve(const char *link)
    {
        // The account id matches the one in the query strings below; only the link varies between
        // calls.
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("expected_account_id"), QStringLiteral("a")},
                                                  {QStringLiteral("link"), QString::fromUtf8(link)}})
                                    .toJson(QJsonDocument::Compact);
        return call("POST", QStringLiteral("/api/v1/wyrles/w1/connected-apps/figma/resolve"), body);
    }
};

TEST_F(ResourcePickerRoutesTest, ListsArePartialWhereSlackSaysSoAndFigmaLinksResolveByPath)
{
    serveSignedIn();
    const net::HTTPResponse channels =
        call("GET", QStringLiteral("/api/v1/wyrles/w1/connected-apps/slack/channels?expected_account_id=a"));
    ASSERT_EQ(channels.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(channels.body)[QStringLiteral("more")].toBool());
    EXPECT_FALSE(QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/wyrles/w1/connected-apps/github/repositories")).body)
                     .array()
                     .isEmpty());

    // The spaces around the link must not matter. The name comes back as "Website Redesign" while
    // the link ends in "Website", so it is looked up by the id P56010002 and not read from the
    // link.
    const QJsonObject project =
        QJsonDocument::fromJson(resolve(" https://www.figma.com/files/project/P56010002/Website ").body).object();
    EXPECT_EQ(project[QStringLiteral("kind")].toString(), QStringLiteral("folder"));
    EXPECT_EQ(project[QStringLiteral("name")].toString(), QStringLiteral("Website Redesign"));
    EXPECT_EQ(QJsonDocument::fromJson(resolve("https://figma.com/design/K56010001/x").body)[QStringLiteral("kind")]
                  .toString(),
        QStringLiteral("file"));
    // A Figma link of a known shape with an unknown id is 404, while the same kind of path on
    // another host is 422, even with an id that resolves above.
    EXPECT_EQ(resolve("https://figma.com/file/UNKNOWN/x").status, 404);
    EXPECT_EQ(resolve("https://example.com/file/K56010001").status, 422);

    idToken.clear();
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/wyrles/w1/connected-apps/linear/teams?expected_account_id=a")).status,
        401);
}

} // namespace
} // namespace quorell::fake
