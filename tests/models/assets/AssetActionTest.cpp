// Status badges, action ids and titles, and how action lists are split.

#include "models/assets/AssetAction.h"

#include "models/common/EnumCases.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {
using Kind = AssetAction::Kind;
using D = AssetSendDestination;
} // namespace

TEST(AssetAvailability, BadgeIsLockedWhateverTheStatus)
{
    // The lock outranks the status. Failed and approved differ in tone when readable, critical
    // against affirmative, yet all three statuses here must give the same neutral badge.
    const AssetAvailability locked = AssetAvailability::locked(AssetLockReason::missingContentKey);
    for (const AssetStatus status : {AssetStatus::failed, AssetStatus::approved, AssetStatus::archived})
        EXPECT_EQ(badge(status, locked), (AssetDisplayState{QStringLiteral("Locked"), AssetBadgeTone::neutral, false}));

    const AssetAvailability readable = AssetAvailability::readable();
    EXPECT_EQ(badge(AssetStatus::approved, readable).tone, AssetBadgeTone::affirmative);
    EXPECT_EQ(badge(AssetStatus::failed, readable).tone, AssetBadgeTone::critical);
    EXPECT_TRUE(badge(AssetStatus::superseded, readable).isDeemphasized);
    EXPECT_EQ(badge(AssetStatus::unknown, readable).label, u"Unknown");
    // The reason takes part in equality, so two locked availabilities can differ even though the
    // label above doesn't say why an asset is locked.
    EXPECT_NE(locked, AssetAvailability::locked(AssetLockReason::unsupportedScheme));
}

TEST(AssetAvailability, LockSentences)
{
    using R = AssetLockReason;
    // A reason without a row goes unchecked, so a new one needs its sentence added here. The
    // comparison goes through QLatin1String, which limits the sentences to Latin-1 characters.
    const std::pair<R, const char *> cases[] = {
        {R::automationReconciliationPending, "Securing permanently with the workspace key."},
        {R::automationReconciliationFailed, "Permanent key reconciliation needs attention and will retry."},
        {R::automationGrantExpired, "Automation key grant expired. Payload cannot be decrypted."},
        {R::missingContentKey, "This device does not hold the key for this asset. Payload cannot be decrypted."},
        {R::unsupportedScheme, "This asset uses an encryption scheme this version does not support."},
    };
    for (const auto &[reason, sentence] : cases)
        EXPECT_EQ(message(reason), QLatin1String(sentence));
}

// The whole menu table: ids are keys of per-action state, so a typo loses state.
TEST(AssetAction, IdsTitlesAndSymbols)
{
    // title is a QString because its ellipsis, U+2026, lies outside Latin-1. The ids and symbols
    // are plain ASCII and can be compared through QLatin1String.
    struct Case
    {
        AssetAction action;
        const char *id;
        QString title;
        const char *symbol;
    };
    // The id of a send action is "sendTo." followed by the destination's case name, which keeps
    // sendTo.proposal apart from the plain propose action. Titles don't follow from the case
    // names: proposal reads "Propose" and anotherWyrle reads "Another Wyrle", each with an
    // ellipsis.
    const Case cases[] = {
        {AssetAction::sendTo(D::agent), "sendTo.agent", QStringLiteral("Agent\u2026"), "person.crop.circle"},
        {AssetAction::sendTo(D::anotherWyrle), "sendTo.anotherWyrle", QStringLiteral("Another Wyrle\u2026"),
            "arrow.up.right.square"},
        {AssetAction::sendTo(D::notion), "sendTo.notion", QStringLiteral("Notion\u2026"), "doc.richtext"},
        {AssetAction::sendTo(D::googleDocs), "sendTo.googleDocs", QStringLiteral("Google Docs\u2026"), "doc.text"},
        {AssetAction::sendTo(D::googleSlides), "sendTo.googleSlides", QStringLiteral("Google Slides\u2026"),
            "rectangle.on.rectangle"},
        {AssetAction::sendTo(D::slack), "sendTo.slack", QStringLiteral("Slack\u2026"), "number"},
        {AssetAction::sendTo(D::exportAs), "sendTo.exportAs", QStringLiteral("Export As\u2026"),
            "square.and.arrow.down.on.square"},
        {AssetAction::sendTo(D::link), "sendTo.link", QStringLiteral("Link\u2026"), "link.badge.plus"},
        {AssetAction::sendTo(D::proposal), "sendTo.proposal", QStringLiteral("Propose\u2026"), "person.2"},
        {AssetAction::of(Kind::propose), "propose", QStringLiteral("Propose for Review"), "paperplane"},
        {AssetAction::of(Kind::approve), "approve", QStringLiteral("Approve"), "checkmark.seal"},
        {AssetAction::of(Kind::sendBack), "sendBack", QStringLiteral("Send Back"), "arrow.uturn.backward"},
        {AssetAction::of(Kind::archive), "archive", QStringLiteral("Archive"), "archivebox"},
        {AssetAction::of(Kind::unarchive), "unarchive", QStringLiteral("Unarchive"), "tray.and.arrow.up"},
        {AssetAction::of(Kind::download), "download", QStringLiteral("Download\u2026"), "arrow.down.circle"},
        {AssetAction::of(Kind::copyReference), "copyReference", QStringLiteral("Copy Reference"), "link"},
        {AssetAction::of(Kind::copyAgentReference), "copyAgentReference",
            QStringLiteral("Copy Reference for an Agent\u2026"), "terminal"},
        {AssetAction::of(Kind::deleteProposal), "deleteProposal", QStringLiteral("Delete Proposal\u2026"), "trash"},
        {AssetAction::of(Kind::createHandoff), "createHandoff", QStringLiteral("Create Handoff"), "doc.badge.arrow.up"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.action.id(), QLatin1String(c.id));
        EXPECT_EQ(c.action.title(), c.title) << c.id;
        EXPECT_EQ(c.action.systemImage(), QLatin1String(c.symbol)) << c.id;
    }
    // Both actions are sends, so equality has to look at the destination as well as the kind.
    EXPECT_NE(AssetAction::sendTo(D::slack), AssetAction::sendTo(D::notion));
}

TEST(AssetAction, SplitsSendsFromOtherActions)
{
    // Slack and approve both appear twice, and Slack comes before agent, to show how differently
    // the two halves are treated. The destinations come out as agent, slack: the repeat is gone
    // and the order is that of the enum's cases, not of the input. The other actions keep both
    // approves.
    const QList<AssetAction> actions = {AssetAction::sendTo(D::slack), AssetAction::of(Kind::approve),
        AssetAction::sendTo(D::agent), AssetAction::sendTo(D::slack), AssetAction::of(Kind::approve)};
    EXPECT_EQ(AssetAction::sendDestinations(actions), (QList<D>{D::agent, D::slack}));
    EXPECT_EQ(AssetAction::otherActions(actions),
        (QList<AssetAction>{AssetAction::of(Kind::approve), AssetAction::of(Kind::approve)}));
}

TEST(AssetAction, SecondaryActions)
{
    // Joining the ids lets one comparison cover which actions are offered, how many, and in what
    // order.
    const auto ids = [](const QList<AssetAction> &actions) {
        QStringList list;
        for (const AssetAction &a : actions)
            list.append(a.id());
        return list.join(u',');
    };
    const AssetAvailability locked = AssetAvailability::locked(AssetLockReason::unsupportedScheme);
    const AssetAvailability readable = AssetAvailability::readable();
    // A locked asset can still be referred to, so the two copy actions stay, but download is not
    // offered.
    EXPECT_EQ(ids(AssetAction::secondaryActions(AssetStatus::archived, locked, false, false)),
        u"copyReference,copyAgentReference");
    // A readable draft adds download and archive, and with the last flag set the list ends in
    // deleteProposal. The approved asset below, with both flags reversed, stops at download.
    EXPECT_EQ(ids(AssetAction::secondaryActions(AssetStatus::draft, readable, false, true)),
        u"copyReference,copyAgentReference,download,archive,deleteProposal");
    EXPECT_EQ(ids(AssetAction::secondaryActions(AssetStatus::approved, readable, true, false)),
        u"copyReference,copyAgentReference,download");
}

TEST(AssetAction, DestinationsAreMadeOnlyFromTheirExactCaseNames)
{
    EXPECT_EQ(json::fromRawValue<D>(u"anotherWyrle"), D::anotherWyrle);
    EXPECT_EQ(json::fromRawValue<D>(u"googleSlides"), D::googleSlides);
    // Near misses: a wrong capital, snake case, an empty text and a shortened exportAs. Nothing is
    // normalized, so google_docs gives nullopt here although AssetAppExport uses that very word
    // for its app.
    for (const char16_t *raw : {u"Slack", u"another_wyrle", u"google_docs", u"", u"export"})
        EXPECT_EQ(json::fromRawValue<D>(raw), std::nullopt);
    // Pins the full set and its order, so adding, removing or moving a destination must be
    // repeated in this list. The order matters beyond this test, because the result of
    // sendDestinations above follows it.
    const auto cases = allCases<D>();
    EXPECT_EQ(QList<D>(cases.begin(), cases.end()),
        (QList<D>{D::agent, D::anotherWyrle, D::notion, D::googleDocs, D::googleSlides, D::slack, D::exportAs, D::link,
            D::proposal}));
}
