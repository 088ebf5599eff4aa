// The change-feed position of a bootstrap and the store's own error.

#include "services/workspace/WorkspaceChangeFeed.h"

#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "services/workspace/WorkspaceBootstrapStoreError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

TEST(WorkspaceChangeFeed, BuiltOnlyFromAllThreeFields)
{
    WorkspaceBootstrapAPI::Response reply;
    reply.changesCursor = 42;
    reply.epoch = u8("e1");
    // False is still a value: the field counts as present and the feed is built with enabled
    // false. Testing it for truth instead of presence would refuse this reply.
    reply.changesEnabled = false;

    const auto first = WorkspaceChangeFeed::fromBootstrap(reply, u8("uid"), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first,
        (WorkspaceChangeFeed{.firebaseUserID = u8("uid"),
            .cursor = 42,
            .epoch = u8("e1"),
            .enabled = false,
            .serial = 1}));
    EXPECT_NE(first, WorkspaceChangeFeed::fromBootstrap(reply, u8("uid"), 2)); // same reply, another serial

    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types, and the braced list could not be deduced for the loop.
    for (auto drop : {+[](WorkspaceBootstrapAPI::Response &r) { r.changesCursor.reset(); },
             +[](WorkspaceBootstrapAPI::Response &r) { r.epoch.reset(); },
             +[](WorkspaceBootstrapAPI::Response &r) { r.changesEnabled.reset(); }}) {
        // Copied from the full reply each round, so exactly one field is missing at a time.
        WorkspaceBootstrapAPI::Response partial = reply;
        drop(partial);
        EXPECT_FALSE(WorkspaceChangeFeed::fromBootstrap(partial, u8("uid"), 3));
    }
}

TEST(WorkspaceBootstrapStoreError, NamesTheVersion)
{
    // The number appears in the text as v1 and unchanged in the case's payload.
    const auto error = WorkspaceBootstrapStoreError::unsupportedVersion(1);
    EXPECT_EQ(error.message(), u8("Workspace bootstrap v1 is no longer supported"));
    EXPECT_EQ(error.caseAs<workspacebootstrapstoreerror::UnsupportedVersion>()->version, 1);
    EXPECT_EQ(error.typeName(), u8("WorkspaceBootstrapStoreError"));
    EXPECT_EQ(error.errorCode(), 1);
}
