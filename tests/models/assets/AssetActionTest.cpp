// Status badges, action ids and titles, and how action lists are split.

#include "models/assets/AssetAction.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {
using Kind = AssetAction::Kind;
using D = AssetSendDestination;
} // namespace

TEST(AssetAvailability, BadgeIsLockedWhateverTheStatus)
{
    const AssetAvailability locked = AssetAvailability::locked(AssetLockReason::missingContentKey);
    for (const AssetStatus status : {AssetStatus::failed, AssetStatus::approved, AssetStatus::archived})
        EXPECT_EQ(badge(status, locked), (AssetDisplayState{QStringLiteral("Locked"), AssetBadgeTone::neutral, false}));

    const AssetAvailability readable = AssetAvailability::readable();
    EXPECT_EQ(badge(AssetStatus::approved, readable).tone, AssetBadgeTone::affirmative);
    EXPECT_EQ(badge(AssetStatus::failed, readable).tone, AssetBadgeTone::critical);
    EXPECT_TRUE(badge(AssetStatus::superseded, readable).isDeemphasized);
    EXPECT_EQ(badge(AssetStatus::unknown, readable).label, u"Unknown");
    EXPECT_NE(locked, AssetAvailability::locked(AssetLockReason::unsupportedScheme));
}

TEST(AssetAction, IdsTitlesAndSymbols)
{
    struct Case { AssetAction action; const char *id; QString title; const char *symbol; };
    const Case cases[] = {
        {AssetAction::sendTo(D::slack), "sendTo.slack", QStringLiteral("Slack\u2026"), "number"},
        {AssetAction::sendTo(D::anotherWyrle), "sendTo.anotherWyrle", QStringLiteral("Another Wyrle\u2026"),
         "arrow.up.right.square"},
        {AssetAction::sendTo(D::proposal), "sendTo.proposal", QStringLiteral("Propose\u2026"), "person.2"},
        {AssetAction::of(Kind::sendBack), "sendBack", QStringLiteral("Send Back"), "arrow.uturn.backward"},
        {AssetAction::of(Kind::copyAgentReference), "copyAgentReference",
         QStringLiteral("Copy Reference for an Agent\u2026"), "terminal"},
        {AssetAction::of(Kind::propose), "propose", QStringLiteral("Propose for Review"), "paperplane"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.action.id(), QLatin1String(c.id));
        EXPECT_EQ(c.action.title(), c.title);
        EXPECT_EQ(c.action.systemImage(), QLatin1String(c.symbol));
    }
    EXPECT_NE(AssetAction::sendTo(D::slack), AssetAction::sendTo(D::notion));
}

TEST(AssetAction, SplitsSendsFromOtherActions)
{
    const QList<AssetAction> actions = {AssetAction::sendTo(D::slack), AssetAction::of(Kind::approve),
                                        AssetAction::sendTo(D::agent), AssetAction::sendTo(D::slack),
                                        AssetAction::of(Kind::approve)};
    EXPECT_EQ(AssetAction::sendDestinations(actions), (QList<D>{D::agent, D::slack}));
    EXPECT_EQ(AssetAction::otherActions(actions),
              (QList<AssetAction>{AssetAction::of(Kind::approve), AssetAction::of(Kind::approve)}));
}

TEST(AssetAction, SecondaryActions)
{
    const auto ids = [](const QList<AssetAction> &actions) {
        QStringList list;
        for (const AssetAction &a : actions)
            list.append(a.id());
        return list.join(u',');
    };
    const AssetAvailability locked = AssetAvailability::locked(AssetLockReason::unsupportedScheme);
    const AssetAvailability readable = AssetAvailability::readable();
    EXPECT_EQ(ids(AssetAction::secondaryActions(AssetStatus::archived, locked, false, false)),
              u"copyReference,copyAgentReference");
    EXPECT_EQ(ids(AssetAction::secondaryActions(AssetStatus::draft, readable, false, true)),
              u"copyReference,copyAgentReference,download,archive,deleteProposal");
    EXPECT_EQ(ids(AssetAction::secondaryActions(AssetStatus::approved, readable, true, false)),
              u"copyReference,copyAgentReference,download");
}
