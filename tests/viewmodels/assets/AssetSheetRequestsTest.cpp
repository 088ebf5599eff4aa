/*
 * Checks two kinds of sameness for sheet requests: the id, which says what a sheet is about, and
 * equality, which also sees the attempt and the asset's own fields. The first test puts one
 * request of each kind into the variant and reads its id through idOf. The second copies one
 * handoff request and changes a single field at a time, so each difference can be traced to that
 * field.
 */
#include "viewmodels/assets/AssetSheetRequests.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

Asset requestedAsset()
{
    Asset asset;
    asset.id = QStringLiteral("asset-9");
    asset.title = QStringLiteral("Plan");
    return asset;
}

TEST(AssetSheetRequests, EachKindIsIdentifiedByItsUserObjectAndMode)
{
    const Asset asset = requestedAsset();
    const FeatureAttempt attempt{.id = QStringLiteral("attempt-1"), .action = FeatureAction::assetsSendTo};
    const QString user = QStringLiteral("uid-1");
    using Mode = AssetHandoffSheetRequest::Mode;
    // A proposal is identified by its asset alone; the others put the user first, then the asset,
    // and the handoff and app send add their mode or destination. The share and the deck export
    // both give "uid-1:asset-9", so an id tells requests apart only within one kind.
    const std::pair<AssetSheetRequest, const char *> cases[] = {
        {AssetProposeSheetRequest{.asset = asset, .attempt = attempt}, "asset-9"},
        {AssetHandoffSheetRequest{.asset = asset, .firebaseUserID = user, .mode = Mode::agent, .attempt = attempt},
            "uid-1:asset-9:agent"},
        {AssetHandoffSheetRequest{.asset = asset,
             .firebaseUserID = user,
             .mode = Mode::anotherWyrle,
             .attempt = attempt},
            "uid-1:asset-9:anotherWyrle"},
        {AssetShareSheetRequest{.asset = asset, .firebaseUserID = user, .attempt = attempt}, "uid-1:asset-9"},
        {AssetAppSendSheetRequest{.asset = asset,
             .destination = AssetSendDestination::googleDocs,
             .firebaseUserID = user,
             .attempt = attempt},
            "uid-1:asset-9:googleDocs"},
        {AssetDeckExportRequest{.asset = asset, .firebaseUserID = user, .attempt = attempt}, "uid-1:asset-9"},
    };
    for (const auto &[request, id] : cases)
        EXPECT_EQ(idOf(request), QString::fromUtf8(id));
}

TEST(AssetSheetRequests, AnotherAttemptOrAFresherAssetKeepsTheIdButNotEquality)
{
    // The mode is left at its default, since the ids are only compared with each other.
    const AssetHandoffSheetRequest first{.asset = requestedAsset(),
        .firebaseUserID = QStringLiteral("uid-1"),
        .attempt = {.id = QStringLiteral("attempt-1"), .action = FeatureAction::assetsSendTo}};
    AssetHandoffSheetRequest again = first;
    again.attempt.id = QStringLiteral("attempt-2");
    EXPECT_EQ(again.id(), first.id());
    EXPECT_NE(again, first);
    AssetHandoffSheetRequest renamed = first;
    // The asset is held by value in the request, so a new title makes the requests unequal while
    // the asset's id, and with it the request's, stays.
    renamed.asset.title = QStringLiteral("Plan v2");
    EXPECT_EQ(renamed.id(), first.id());
    EXPECT_NE(renamed, first);
    AssetHandoffSheetRequest otherUser = first;
    otherUser.firebaseUserID = QStringLiteral("uid-2");
    EXPECT_NE(otherUser.id(), first.id());
}

} // namespace
} // namespace quorell
