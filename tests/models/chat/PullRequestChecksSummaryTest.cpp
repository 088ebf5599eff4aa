/*
 * Checks that a pull request's checks summary is read leniently: a member of the wrong type falls
 * back alone, while a document that is not an object is refused. The cases compare whole
 * summaries, so a fallback that spread to a neighbour would show. A check's id is tested apart
 * from its equality.
 */
#include "models/chat/PullRequestChecksSummary.h"
#include "base/json/Codec.h"
#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(PullRequestChecksSummary, EachFieldFallsBackOnItsOwn)
{
    const PullRequestCheck lint{.name = u8("lint"), .status = u8("passed"), .url = u8("https://ci/1")};
    // An expected summary names only the members that survive decoding; the others keep their
    // defaults. In the fourth case the second check has just a name, and that drops the whole
    // list, the valid lint entry included, while state and counts stay.
    const struct
    {
        const char *json;
        PullRequestChecksSummary expected;
    } cases[] = {
        {R"({})", PullRequestChecksSummary{}},
        {R"({"state": "pending", "total": "3"})", PullRequestChecksSummary{.state = u8("pending")}},
        {R"({"state": null, "total": 3, "passed": 1.5, "failed": 1, "running": true, "checks": {}})",
            PullRequestChecksSummary{.total = 3, .failed = 1}},
        {R"({"state": "success", "total": 2, "passed": 2,
             "checks": [{"name": "lint", "status": "passed", "url": "https://ci/1"}, {"name": "unit"}]})",
            PullRequestChecksSummary{.state = u8("success"), .total = 2, .passed = 2}},
        {R"({"checks": [{"name": "lint", "status": "passed", "url": "https://ci/1"}]})",
            PullRequestChecksSummary{.checks = {lint}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(json::decode<PullRequestChecksSummary>(QByteArray(c.json)), c.expected) << c.json;

    EXPECT_FALSE(reads<PullRequestChecksSummary>("[]"));
    EXPECT_FALSE(reads<PullRequestChecksSummary>("\"none\""));
}

TEST(PullRequestChecksSummary, CheckIdentityIgnoresTheURL)
{
    const PullRequestCheck a{.name = u8("build"), .status = u8("failed"), .url = u8("https://ci/a")};
    const PullRequestCheck b{.name = u8("build"), .status = u8("failed"), .url = std::nullopt};
    EXPECT_EQ(a.id(), u8("build:failed"));
    EXPECT_EQ(a.id(), b.id());
    // Equality does see the URL, so a check whose link changed is unequal under the same id.
    EXPECT_NE(a, b);
}
