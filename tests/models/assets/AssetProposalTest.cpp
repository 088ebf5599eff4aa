// Asset proposals: what fails a proposal, what may be absent, and the three
// lines the proposal card shows.

#include "models/assets/AssetProposal.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <functional>

using namespace quorell;
using namespace quorell::test;

namespace {

// Every edited proposal below starts from this text, so it must decode as it stands. Otherwise a
// case that expects failure could pass for a reason other than the key it changes.
const QByteArray assetProposalFull = R"({
    "id":"p1","wyrle_id":"w1","thread_id":"t1","author_user_id":"u1","author_name":"Ann",
    "status":"open","version":3,"current_asset_id":"a3","asset_title":"Plan",
    "approvers":[{"user_id":"u2","name":"Bo","approved":true},{"user_id":"u3","name":"Cy","approved":false}],
    "viewer":{"is_approver":true,"has_approved":false,"can_approve":true,"can_add_version":false,
              "can_withdraw":false,"can_delete":true},
    "posted_by":{"user_id":"u1","name":"Ann","by_agent":true,"agent_name":"Scout"}})";

// The full proposal with the value at a path replaced by raw JSON, or the key
// removed when valueJson is null.
QByteArray assetProposalWith(QStringList path, const char *valueJson)
{
    // The lambda calls itself, so it needs a named std::function type captured by reference.
    // QJsonObject hands out child objects as copies, so each level has to insert the edited child
    // back into its parent. For viewer, can_delete the outer call takes "viewer", the inner one
    // edits can_delete, and the outer one stores the result.
    const std::function<QJsonObject(QJsonObject, QStringList)> edit = [&](QJsonObject object, QStringList keys) {
        // Needs at least one key in the path, as taking from an empty list is not allowed.
        const QString key = keys.takeFirst();
        // Keys left over mean the target lies deeper. At the last key, a null pointer removes it
        // while the text "null" stores a JSON null, two inputs the decoder may treat differently.
        // The value is parsed inside brackets because a JSON document holds an array or object at
        // its top, and is then taken out as element 0.
        if (!keys.isEmpty())
            object.insert(key, edit(object.value(key).toObject(), keys));
        else if (valueJson)
            object.insert(key, QJsonDocument::fromJson(QByteArray("[") + valueJson + "]").array().at(0));
        else
            object.remove(key);
        return object;
    };
    return QJsonDocument(edit(object(assetProposalFull), std::move(path))).toJson(QJsonDocument::Compact);
}

// Builds just what approvalsLine needs, without JSON. The approvers keep the order given, which
// the expected lines rely on, and each name doubles as the user id.
AssetProposal assetProposalWithApprovers(std::initializer_list<std::pair<const char *, bool>> approvers)
{
    AssetProposal proposal;
    proposal.authorName = u8("Ann");
    for (const auto &[name, approved] : approvers)
        proposal.approvers.append({.userId = u8(name), .name = u8(name), .approved = approved});
    return proposal;
}

} // namespace

TEST(AssetProposal, DecodesEveryField)
{
    const auto proposal = json::decode<AssetProposal>(assetProposalFull);
    EXPECT_EQ(proposal.id, u8("p1"));
    EXPECT_EQ(proposal.wyrleId, u8("w1"));
    EXPECT_EQ(proposal.threadId, u8("t1"));
    EXPECT_EQ(proposal.authorUserId, u8("u1"));
    EXPECT_EQ(proposal.authorName, u8("Ann"));
    EXPECT_EQ(proposal.status, AssetProposal::Status::open);
    EXPECT_EQ(proposal.version, 3);
    EXPECT_EQ(proposal.currentAssetId, u8("a3"));
    EXPECT_EQ(proposal.assetTitle, u8("Plan"));
    // Must stop the test on a wrong size, because the next check indexes the first approver.
    ASSERT_EQ(proposal.approvers.size(), 2);
    EXPECT_EQ(proposal.approvers[0], (AssetProposal::Approver{.userId = u8("u2"), .name = u8("Bo"), .approved = true}));
    EXPECT_EQ(proposal.viewer,
        (AssetProposal::Viewer{.isApprover = true,
            .hasApproved = false,
            .canApprove = true,
            .canAddVersion = false,
            .canWithdraw = false,
            .canDelete = true}));
    // Must stop the test when the poster is absent, because the next two checks dereference it.
    ASSERT_TRUE(proposal.postedBy);
    EXPECT_EQ(proposal.postedBy->agentName, u8("Scout"));
    EXPECT_TRUE(proposal.postedBy->byAgent);
}

TEST(AssetProposal, WhatFailsTheProposalAndWhatMayBeAbsent)
{
    // Each case changes one key of the full proposal. A null pointer for the value means the key
    // is removed, and reads tells whether decoding should still succeed. Inside viewer, can_delete
    // may be missing but can_withdraw may not; inside posted_by, the names and id may be missing
    // or null but by_agent may not. An unknown status fails the whole proposal instead of becoming
    // a fallback value.
    const struct
    {
        QStringList path;
        const char *value;
        bool reads;
    } cases[] = {
        {{u8("viewer"), u8("can_delete")}, nullptr, true},
        {{u8("viewer"), u8("can_delete")}, "null", true},
        {{u8("viewer"), u8("can_withdraw")}, nullptr, false},
        {{u8("asset_title")}, "null", true},
        {{u8("posted_by")}, nullptr, true},
        {{u8("posted_by"), u8("user_id")}, "null", true},
        {{u8("posted_by"), u8("name")}, nullptr, true},
        {{u8("posted_by"), u8("agent_name")}, "null", true},
        {{u8("posted_by"), u8("by_agent")}, nullptr, false},
        {{u8("status")}, R"("Open")", false},
        {{u8("status")}, R"("archived")", false},
        {{u8("status")}, "null", false},
        {{u8("version")}, R"("3")", false},
        {{u8("approvers")}, nullptr, false},
        {{u8("approvers")}, R"([{"user_id":"u2","name":"Bo"}])", false},
        {{u8("viewer")}, nullptr, false},
        {{u8("current_asset_id")}, nullptr, false},
    };
    for (const auto &c : cases) {
        // The trace says "absent" for a removed key, so a failure there can be told apart from one
        // with an explicit null.
        SCOPED_TRACE(qPrintable(c.path.join(u'.') + u' ' + QLatin1String(c.value ? c.value : "absent")));
        EXPECT_EQ(reads<AssetProposal>(assetProposalWith(c.path, c.value)), c.reads);
    }
    // Being allowed to leave out can_delete is not enough: the missing permission must read as
    // false, so the viewer is not offered a deletion the server did not grant.
    EXPECT_FALSE(
        json::decode<AssetProposal>(assetProposalWith({u8("viewer"), u8("can_delete")}, nullptr)).viewer.canDelete);

    // Status text is matched exactly, with no case folding and no trimming: "Open" and " open"
    // both give no status.
    EXPECT_EQ(AssetProposal::statusFromText(u"withdrawn"), AssetProposal::Status::withdrawn);
    EXPECT_EQ(AssetProposal::statusFromText(u"Open"), std::nullopt);
    EXPECT_EQ(AssetProposal::statusFromText(u"archived"), std::nullopt);
    EXPECT_EQ(AssetProposal::statusFromText(u" open"), std::nullopt);

    // The first element is valid and the second has the unknown status "new", so the failure can
    // come only from the second. The list does not skip it and keep the rest.
    const QByteArray badList = "[" + assetProposalFull + "," + assetProposalWith({u8("status")}, R"("new")") + "]";
    EXPECT_FALSE(reads<QList<AssetProposal>>(badList)) << "one bad proposal fails a strict list";
}

TEST(AssetProposal, ThreadsNeedTheirPeopleListEvenWhenEmpty)
{
    // An empty people list is a valid answer and a missing one is an error, so the two stay
    // distinct. Names keep the order sent: Bo stays before Ann.
    const auto thread = json::decode<AssetProposalThread>(R"({"thread_id":"t1","people":[]})");
    EXPECT_EQ(thread.threadId, u8("t1"));
    EXPECT_TRUE(thread.people.isEmpty());
    EXPECT_EQ(json::decode<AssetProposalThread>(R"({"thread_id":"t1","people":["Bo","Ann"]})").people,
        (QStringList{u8("Bo"), u8("Ann")}));
    EXPECT_FALSE(reads<AssetProposalThread>(R"({"thread_id":"t1"})"));
    EXPECT_FALSE(reads<AssetProposalThread>(R"({"people":[]})"));
}

TEST(AssetProposal, StatusLineFollowsStatusVersionAndAuthor)
{
    // The version shows while a proposal is open or approved. A withdrawn one names its author
    // instead, and a deleted one names neither, so the versions 5 and 9 must not appear in the
    // lines.
    const struct
    {
        AssetProposal::Status status;
        qint64 version;
        const char *line;
    } cases[] = {
        {AssetProposal::Status::open, 3, "Proposal \u00B7 Version 3"},
        {AssetProposal::Status::approved, 12, "Approved by everyone \u00B7 Version 12"},
        {AssetProposal::Status::withdrawn, 5, "Withdrawn by Ann"},
        {AssetProposal::Status::deleted, 9, "Proposal deleted"},
    };
    for (const auto &c : cases) {
        AssetProposal proposal;
        proposal.authorName = u8("Ann");
        proposal.status = c.status;
        proposal.version = c.version;
        EXPECT_EQ(proposal.statusLine(), u8(c.line));
    }
}

TEST(AssetProposal, PostedByLineOnlyForAnAgent)
{
    using PostedBy = AssetProposal::PostedBy;
    // The by-agent flag decides whether there is a line at all: with it false, an agent name
    // changes nothing. An absent poster name falls back to the author, Ann. An empty agent name
    // counts as absent, so no comma trails after "agent".
    const struct
    {
        std::optional<PostedBy> postedBy;
        std::optional<const char *> line;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {PostedBy{.name = u8("Bo"), .byAgent = false, .agentName = u8("Scout")}, std::nullopt},
        {PostedBy{.name = u8("Bo"), .byAgent = true, .agentName = u8("Scout")},
            "Sent for approval by Bo\u2019s agent, Scout"},
        {PostedBy{.byAgent = true}, "Sent for approval by Ann\u2019s agent"},
        {PostedBy{.byAgent = true, .agentName = u8("")}, "Sent for approval by Ann\u2019s agent"},
        // A name given empty is still the name.
        {PostedBy{.name = u8(""), .byAgent = true}, "Sent for approval by \u2019s agent"},
    };
    for (const auto &c : cases) {
        AssetProposal proposal;
        proposal.authorName = u8("Ann");
        proposal.postedBy = c.postedBy;
        // Both branches must share one type, so the text is wrapped in an optional that the empty
        // case can convert to.
        EXPECT_EQ(proposal.postedByLine(), c.line ? std::optional<QString>(u8(*c.line)) : std::nullopt);
    }
}

TEST(AssetProposal, ApprovalsLineNamesWhoApprovedAndWhoIsAwaited)
{
    // The joining word "and" depends on the locale, so it is fixed here to keep the expected lines
    // the same on every machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(assetProposalWithApprovers({{"Bo", true}, {"Cy", false}}).approvalsLine(english),
        u8("Approved by Bo \u00B7 Waiting for Cy"));
    EXPECT_EQ(assetProposalWithApprovers({{"Bo", false}, {"Cy", false}}).approvalsLine(english),
        u8("Waiting for Bo and Cy"));
    EXPECT_EQ(assetProposalWithApprovers({{"Cy", true}, {"Bo", true}}).approvalsLine(english),
        u8("Approved by Cy and Bo"));
    // Approvers are split into two groups, each in list order. Cy stands second in the list but
    // comes first in the line, because the approved group leads.
    EXPECT_EQ(assetProposalWithApprovers({{"Bo", false}, {"Cy", true}, {"Di", false}}).approvalsLine(english),
        u8("Approved by Cy \u00B7 Waiting for Bo and Di"));
    EXPECT_EQ(assetProposalWithApprovers({}).approvalsLine(english), std::nullopt)
        << "no approvers: no line rather than \"Approved by \"";
}
