// Which destinations an asset offers, which apps are shown but unable to
// take it, and the wyrle an asset resolves to.

#include "models/assets/AssetSendDestinations.h"

#include "models/assets/Asset.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleAppBinding.h"

#include <gtest/gtest.h>

using namespace quorell;
namespace Send = quorell::AssetSendDestinations;

namespace {

using D = AssetSendDestination;

// The base asset sits in a thread and a wyrle but leaves its file count, creator and text-document
// flag unset. Tests change these one at a time, so a different result points to one cause.
Asset sendTestAsset(AssetStatus status, const char *type = "report")
{
    Asset asset;
    asset.id = QStringLiteral("a1");
    asset.wyrleId = QStringLiteral("w1");
    asset.threadId = QStringLiteral("t1");
    asset.type = AssetType{QLatin1String(type)};
    asset.setStatus(status);
    asset.setCustody(AssetCustody::serverBlind);
    return asset;
}

// The defaults describe an app that can be written to. Its page and channel lists stay unset,
// which is not the same as empty lists in the checks below.
WyrleAppBinding sendTestBinding(const char *provider, const char *accountStatus = "connected",
    WyrleAppAccessMode mode = WyrleAppAccessMode::readWrite)
{
    WyrleAppBinding binding;
    binding.provider = QLatin1String(provider);
    binding.accountStatus = QLatin1String(accountStatus);
    binding.accessMode = mode;
    return binding;
}

// The order of the bindings is kept and matters: with two for the same provider, the first one
// decides.
WyrleConnectedApps sendTestApps(QList<WyrleAppBinding> bindings)
{
    WyrleConnectedApps apps;
    apps.bindings = std::move(bindings);
    return apps;
}

const AssetAvailability sendTestReadable = AssetAvailability::readable();

} // namespace

TEST(AssetSendDestinations, OfferedDestinations)
{
    // The shared flag has three states: yes, no, and not known yet.
    struct Case
    {
        const char *name;
        Asset asset;
        std::optional<bool> shared;
        QList<D> expected;
    };
    // An explicit count of zero takes away another wyrle and link, while an absent count leaves
    // both on offer. Sending to an agent does not depend on files.
    Asset noFiles = sendTestAsset(AssetStatus::approved);
    noFiles.fileCount = 0;
    Asset noWyrle = sendTestAsset(AssetStatus::approved);
    noWyrle.wyrleId.reset();
    // Without a thread, an agent is offered only when the wyrle is known to be personal. Unknown
    // sharing is treated like shared, so the offer does not appear before the answer is in.
    Asset library = sendTestAsset(AssetStatus::approved);
    library.threadId.reset();
    // A link has no files, yet its creator can still propose it in a shared wyrle.
    Asset ownLink = sendTestAsset(AssetStatus::approved, "external_link");
    ownLink.createdByUserId = QStringLiteral("me");
    ownLink.fileCount = 0;
    // The draft offers an export and, to its creator in a shared wyrle, a proposal. The two copies
    // below each break one condition, an open proposal or a different creator, and each loses the
    // proposal but keeps the export.
    Asset draftDeck = sendTestAsset(AssetStatus::draft, "deck");
    draftDeck.createdByUserId = QStringLiteral("me");
    Asset inProposal = draftDeck;
    inProposal.inOpenProposal = true;
    Asset othersDraft = draftDeck;
    othersDraft.createdByUserId = QStringLiteral("someone");

    const Case cases[] = {
        {"approved, fileCount absent", sendTestAsset(AssetStatus::approved), false,
            {D::agent, D::anotherWyrle, D::link}},
        {"approved, no files", noFiles, false, {D::agent}},
        {"approved, no wyrle", noWyrle, false, {D::agent, D::link}},
        {"library asset, wyrle shared", library, true, {D::anotherWyrle, D::link}},
        {"library asset, sharing unknown", library, std::nullopt, {D::anotherWyrle, D::link}},
        {"library asset, personal wyrle", library, false, {D::agent, D::anotherWyrle, D::link}},
        {"own external link, shared", ownLink, true, {D::agent, D::proposal}},
        {"own external link, personal", ownLink, false, {D::agent}},
        {"own draft deck, shared", draftDeck, true, {D::exportAs, D::proposal}},
        {"draft deck in an open proposal", inProposal, true, {D::exportAs}},
        {"someone else's draft deck", othersDraft, true, {D::exportAs}},
        {"superseded", sendTestAsset(AssetStatus::superseded), true, {}},
    };
    // The lists compare in order too, so this also fixes the order in which destinations are
    // offered. No app information is passed, which leaves the connected apps out of the results.
    for (const Case &c : cases)
        EXPECT_EQ(Send::available(c.asset, sendTestReadable, c.shared, std::nullopt, QStringLiteral("me")), c.expected)
            << c.name;

    // Without a signed-in user record, nothing is proposed.
    EXPECT_EQ(Send::available(draftDeck, sendTestReadable, true, std::nullopt, std::nullopt), QList<D>{D::exportAs});
}

TEST(AssetSendDestinations, LockedAssetOffersNothing)
{
    // Readable, this approved text document would have destinations to offer, and its notion
    // account is not in the "connected" state. Both lists being empty therefore comes from the
    // lock alone.
    Asset asset = sendTestAsset(AssetStatus::approved);
    asset.isTextDocument = true;
    const auto apps = sendTestApps({sendTestBinding("notion", "expired")});
    const AssetAvailability locked = AssetAvailability::locked(AssetLockReason::missingContentKey);
    EXPECT_TRUE(Send::available(asset, locked, false, apps, QStringLiteral("me")).isEmpty());
    EXPECT_TRUE(Send::unavailableApps(asset, locked, apps).isEmpty());
}

TEST(AssetSendDestinations, AppChecks)
{
    using K = AssetAppAvailability::Kind;
    Asset text = sendTestAsset(AssetStatus::approved);
    text.isTextDocument = true;
    Asset deck = sendTestAsset(AssetStatus::approved, "deck");
    Asset proposedDeck = sendTestAsset(AssetStatus::proposed, "deck");
    // The four briefs differ only in their description. A JSON summary or plain words give
    // something to send. A blank summary with an empty target gives nothing, and so does a missing
    // description.
    Asset brief = sendTestAsset(AssetStatus::approved, "implementation_brief");
    brief.description = QStringLiteral("{\"summary\": \"Build the list.\"}");
    Asset notesBrief = brief;
    notesBrief.description = QStringLiteral("Build the list, plainly.");
    Asset emptyBrief = brief;
    emptyBrief.description = QStringLiteral("{\"summary\": \" \", \"target\": {}}");
    Asset briefOfNothing = brief;
    briefOfNothing.description.reset();

    // An empty page list hides notion, while a list that was never sent leaves it available. Slack
    // is stricter and needs at least one channel, so unset and empty both hide it.
    WyrleAppBinding notionNoPages = sendTestBinding("notion");
    notionNoPages.resourceConfig.pages = QList<WyrleAppResources::NotionPage>{};
    WyrleAppBinding slackChannels = sendTestBinding("slack");
    slackChannels.resourceConfig.channels =
        QList<WyrleAppResources::SlackChannel>{{QStringLiteral("c"), QStringLiteral("x")}};
    WyrleAppBinding slackEmpty = sendTestBinding("slack");
    slackEmpty.resourceConfig.channels = QList<WyrleAppResources::SlackChannel>{};

    struct Case
    {
        const char *name;
        D destination;
        Asset asset;
        QList<WyrleAppBinding> bindings;
        K expected;
    };
    // Hidden means the asset does not suit the app, or the app has no usable binding or target to
    // send to. Unavailable means everything fits but the account state or access mode stands in
    // the way, which the user can put right. Slides need an approved deck, notion and docs need
    // text or a brief that renders, and one google_drive binding serves both docs and slides. The
    // account state is matched exactly, so "Connected" does not count as connected.
    const Case cases[] = {
        {"notion, no page list", D::notion, text, {sendTestBinding("notion")}, K::available},
        {"notion, empty page list", D::notion, text, {notionNoPages}, K::hidden},
        {"notion, not a text document", D::notion, deck, {sendTestBinding("notion")}, K::hidden},
        {"docs through drive", D::googleDocs, text, {sendTestBinding("google_drive")}, K::available},
        {"slides through the same drive", D::googleSlides, deck, {sendTestBinding("google_drive")}, K::available},
        {"a brief that renders", D::notion, brief, {sendTestBinding("notion")}, K::available},
        {"a brief of plain words", D::googleDocs, notesBrief, {sendTestBinding("google_drive")}, K::available},
        {"a brief with nothing to render", D::notion, emptyBrief, {sendTestBinding("notion")}, K::hidden},
        {"a brief without description", D::googleDocs, briefOfNothing, {sendTestBinding("google_drive")}, K::hidden},
        {"a brief is no deck", D::googleSlides, brief, {sendTestBinding("google_drive")}, K::hidden},
        {"slides need a deck", D::googleSlides, text, {sendTestBinding("google_drive")}, K::hidden},
        {"slides need approval", D::googleSlides, proposedDeck, {sendTestBinding("google_drive")}, K::hidden},
        {"slack, no channel list", D::slack, text, {sendTestBinding("slack")}, K::hidden},
        {"slack, empty channel list", D::slack, text, {slackEmpty}, K::hidden},
        {"slack with channels", D::slack, deck, {slackChannels}, K::available},
        {"no binding", D::notion, text, {sendTestBinding("slack")}, K::hidden},
        {"not connected", D::notion, text, {sendTestBinding("notion", "Connected")}, K::unavailable},
        {"read only", D::googleDocs, text, {sendTestBinding("google_drive", "connected", WyrleAppAccessMode::readOnly)},
            K::unavailable},
        {"not an app", D::link, text, {sendTestBinding("notion")}, K::hidden},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Send::appAvailability(c.destination, c.asset, sendTestReadable, sendTestApps(c.bindings)).kind,
            c.expected)
            << c.name;
    // With no app information at all the app is hidden, not shown as unavailable.
    EXPECT_EQ(Send::appAvailability(D::notion, text, sendTestReadable, std::nullopt).kind, K::hidden);
}

TEST(AssetSendDestinations, UnavailableAppsAndOfferedAppsTogether)
{
    Asset text = sendTestAsset(AssetStatus::approved);
    text.isTextDocument = true;
    // The second notion binding works, but the first needs a new sign-in and decides for both. The
    // drive binding is connected but read only, so its message asks for changes to be allowed.
    // Slides are not listed, because a text document is no deck.
    const auto apps = sendTestApps({sendTestBinding("notion", "reauth_required"), sendTestBinding("notion"),
        sendTestBinding("google_drive", "connected", WyrleAppAccessMode::readOnly)});
    EXPECT_EQ(Send::unavailableApps(text, sendTestReadable, apps),
        (QList<AssetUnavailableApp>{{D::notion,
                                        QStringLiteral("Sign in again in this wyrle's Connections to send here.")},
            {D::googleDocs, QStringLiteral("Allow changes in this wyrle's Connections to send here.")}}));
    // The first notion binding decides, so notion is not offered.
    EXPECT_FALSE(Send::available(text, sendTestReadable, false, apps, std::nullopt).contains(D::notion));
}

TEST(AssetSendDestinations, ResolvedWyrleFallsBackToTheDefault)
{
    Asset asset = sendTestAsset(AssetStatus::draft);
    Wyrle other;
    other.id = QStringLiteral("w2");
    Wyrle home;
    home.id = QStringLiteral("w3");
    home.isDefault = true;
    // The copy is a default wyrle too, so the list passed below has two defaults and shows which
    // one is taken.
    Wyrle laterHome = home;
    laterHome.id = QStringLiteral("w4");
    // The asset's own wyrle wins even though w1 is not in the list passed in.
    EXPECT_EQ(resolvedWyrleId(asset, {other, home}), QStringLiteral("w1"));
    asset.wyrleId.reset();
    // Once the asset has no wyrle, the first default in list order is taken: w3, not w4.
    EXPECT_EQ(resolvedWyrleId(asset, {other, home, laterHome}), QStringLiteral("w3"));
    EXPECT_EQ(resolvedWyrleId(asset, {other}), std::nullopt);
}
