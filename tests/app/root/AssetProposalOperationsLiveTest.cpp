/*
 * Runs the propose sheet's and the proposal card's models on the live operations, whose requests
 * go through the API client to a fake backend. The tests look at both ends: the requests the
 * backend recorded, and the AssetProposalDidChange notes that the bus delivered to the fixture. A
 * test sets its routes first, then makes a model, starts it and pumps events until the answer is
 * in.
 */
#include "app/root/AssetProposalOperationsLive.h"

#include "base/notify/NotificationBus.h"
#include "models/assets/AssetProposal.h"
#include "services/assets/AssetProposalDidChange.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/services/RecordedAnalytics.h"
#include "viewmodels/assets/AssetProposalCardModel.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/assets/AssetProposeSheetModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include <memory>

namespace quorell {
namespace {

// One flag sets three fields, so that the approver's entry and the viewer agree: (2, true) is
// version 2 still waiting for the viewer's approval, (2, false) the same version once approved.
// The slash in the id is there to be encoded: "p/1" has to appear as "p%2F1" in a path.
QJsonObject liveProposalJson(qint64 version, bool canApprove)
{
    return QJsonObject{{u"id"_qs, u"p/1"_qs}, {u"wyrle_id"_qs, u"w-1"_qs}, {u"thread_id"_qs, u"t-1"_qs},
        {u"author_user_id"_qs, u"user-ana"_qs}, {u"author_name"_qs, u"Ana"_qs}, {u"status"_qs, u"open"_qs},
        {u"version"_qs, version}, {u"current_asset_id"_qs, u"asset-new"_qs},
        {u"approvers"_qs,
            QJsonArray{
                QJsonObject{{u"user_id"_qs, u"user-ben"_qs}, {u"name"_qs, u"Ben"_qs}, {u"approved"_qs, !canApprove}}}},
        {u"viewer"_qs,
            QJsonObject{{u"is_approver"_qs, true}, {u"has_approved"_qs, !canApprove}, {u"can_approve"_qs, canApprove},
                {u"can_add_version"_qs, false}, {u"can_withdraw"_qs, false}}}};
}

// An error body with its message under "detail", the text that the sheet shows for some refusals.
QJsonObject liveProposalMessage(const QString &message)
{
    return QJsonObject{{u"detail"_qs, message}};
}

class AssetProposalLiveTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the client used on the next line comes from it.
        APIClientFixture::SetUp();
        // The operations get an empty thread service, so these tests cover them without one.
        operations = liveAssetProposalOperations(*client, bus, [] { return OptionalRef<ThreadService>(); });
        bus.observe<AssetProposalDidChange>(&observer,
            [this](const AssetProposalDidChange &change) { changedAssetIds.append(change.assetIds); });
    }

    // A load whose request is still held would wait on, so unreleased gates are answered first,
    // with a 500. Then the models go, while the operations and analytics they use still exist, and
    // the last pump lets queued work run out.
    void TearDown() override
    {
        for (const std::shared_ptr<fake::Gate> &gate : gates) {
            if (!gate->isReleased())
                gate->release(fake::Reply::json(QJsonObject{}, 500));
        }
        card.reset();
        sheet.reset();
        test::pumpEvents();
    }

    // Replaces the sheet of an earlier call, so a reference returned before is no longer valid.
    // The account handle takes the user and the session token as they are now; cancelling
    // accountLife later ends the session for a model already made.
    AssetProposeSheetModel &makeSheet()
    {
        Asset asset;
        asset.id = u"asset-new"_qs;
        asset.wyrleId = u"w-1"_qs;
        asset.title = u"Plan"_qs;
        sheet = std::make_unique<AssetProposeSheetModel>(
            AssetProposeSheetRequest{.asset = asset,
                .attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsSendTo,
                    AnalyticsEntryPoint::inlineContent, std::nullopt)},
            AssetProposeSheetModel::Dependencies{.operations = operations,
                .analytics = analytics.service,
                .account = AccountHandle(signedIn.value_or(QString()), accountLife.token()),
                .announce = [](const QString &) {}});
        return *sheet;
    }

    AssetProposalCardModel &makeCard()
    {
        card = std::make_unique<AssetProposalCardModel>(AssetProposalCardModel::Dependencies{.operations = operations,
            .analytics = analytics.service,
            .account = AccountHandle(signedIn.value_or(QString()), accountLife.token()),
            .announce = [](const QString &) {}});
        // The entry names "asset-old" while the backend's proposal names "asset-new", so a test
        // can tell whether the card has taken the loaded proposal.
        card->setEntry(u"p/1"_qs, u"asset-old"_qs);
        return *card;
    }

    // Sends the sheet's pick and waits for its answer.
    void proposeAndWait(const QString &threadId)
    {
        // A sheet that hasn't begun also reads as not sending, so the wait asks for one more
        // request than before as well.
        const qsizetype before = backend.requests().size();
        sheet->proposeIn(threadId);
        ASSERT_TRUE(test::pumpUntil([&] { return backend.requests().size() > before && !sheet->isSending(); }));
    }

    NotificationBus bus;
    // The session of the account signed in, which the card and the sheet
    // are made in.
    CancellationSource accountLife;
    QObject observer;
    test::RecordedAnalytics analytics{clock};
    AssetProposalOperations operations;
    // One list for each note, so that a single note naming two assets differs from two notes
    // naming one each.
    QList<QStringList> changedAssetIds;
    QList<std::shared_ptr<fake::Gate>> gates;
    std::unique_ptr<AssetProposeSheetModel> sheet;
    std::unique_ptr<AssetProposalCardModel> card;
};

// After a 500 the sender can't know whether the proposal was made. The second try from the same
// sheet therefore has to carry the first one's key, by which a server can tell a repeat from a new
// proposal.
TEST_F(AssetProposalLiveTest, AProposeSentAgainAfterA500CarriesTheSameKey)
{
    backend.on("POST", "/api/v1/assets/{id}/actions/propose-in-thread")
        .once(fake::Reply::json(liveProposalMessage(u"busy"_qs), 500))
        .always(fake::Reply::json(liveProposalJson(1, false)));
    makeSheet();
    proposeAndWait(u"t/1"_qs);
    EXPECT_EQ(sheet->errorMessage(), u"That didn't go through. Try again."_qs);
    proposeAndWait(u"t/1"_qs);
    EXPECT_EQ(sheet->errorMessage(), std::nullopt);

    ASSERT_EQ(backend.requests().size(), 2);
    const fake::Request &first = backend.requests()[0];
    const fake::Request &second = backend.requests()[1];
    EXPECT_EQ(first.target, "/api/v1/assets/asset-new/actions/propose-in-thread");
    // The thread's id travels in the body, so its slash stays as it is.
    EXPECT_EQ(QJsonDocument::fromJson(first.body).object(), (QJsonObject{{u"thread_id"_qs, u"t/1"_qs}}));
    const QByteArray key = first.header("Idempotency-Key");
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_qs)
                    .match(QString::fromLatin1(key))
                    .hasMatch())
        << key.toStdString();
    EXPECT_EQ(second.header("Idempotency-Key"), key);
    // Two sends but one note: the failed one must announce nothing.
    EXPECT_EQ(changedAssetIds, QList<QStringList>{QStringList{u"asset-new"_qs}});
}

TEST_F(AssetProposalLiveTest, RefusalsShowTheServersMessageOnlyForA4xxThatCarriesOne)
{
    struct Case
    {
        int status;
        QJsonObject body;
        QString shown;
    };
    const QString generic = u"That didn't go through. Try again."_qs;
    // The 403 and the 422 show the message they carry. The 401 and the 500 carry one too but get
    // the general text, and the 409 gets it because its body is empty.
    const QList<Case> cases{
        {403, liveProposalMessage(u"Only people on the thread can propose here."_qs),
            u"Only people on the thread can propose here."_qs},
        {422, liveProposalMessage(u"Pick a thread with someone else on it."_qs),
            u"Pick a thread with someone else on it."_qs},
        {401, liveProposalMessage(u"Sign in again."_qs), generic},
        {500, liveProposalMessage(u"Internal"_qs), generic},
        {409, QJsonObject{}, generic},
    };
    for (const Case &c : cases) {
        backend.on("POST", "/api/v1/assets/{id}/actions/propose-in-thread").always(fake::Reply::json(c.body, c.status));
        // A new sheet for each case, so that no error is left over from the case before.
        makeSheet();
        proposeAndWait(u"t-1"_qs);
        EXPECT_EQ(sheet->errorMessage(), c.shown) << c.status;
    }
    EXPECT_TRUE(changedAssetIds.isEmpty());
}

// A new version is guarded by the version it builds on, not by a key: the proposal is loaded at
// version 3, so 3 goes out as expected_version, and the answer comes back as version 4.
TEST_F(AssetProposalLiveTest, ANewVersionCarriesNoKeyAndNamesBothAssets)
{
    QJsonObject extendable = liveProposalJson(3, false);
    extendable.insert(u"current_asset_id"_qs, u"asset-old"_qs);
    // toObject() gives a copy, so the changed viewer has to be put back into the proposal.
    QJsonObject viewer = extendable[u"viewer"_qs].toObject();
    viewer.insert(u"can_add_version"_qs, true);
    extendable.insert(u"viewer"_qs, viewer);
    backend.on("GET", "/api/v1/wyrles/{id}/asset-proposal-threads").always(fake::Reply::json(QJsonArray()));
    backend.on("GET", "/api/v1/wyrles/{id}/threads").always(fake::Reply::json(QJsonArray()));
    backend.on("GET", "/api/v1/wyrles/{id}/asset-proposals").always(fake::Reply::json(QJsonArray{extendable}));
    backend.on("POST", "/api/v1/asset-proposals/{id}/versions").always(fake::Reply::json(liveProposalJson(4, false)));
    makeSheet().load();
    ASSERT_TRUE(test::pumpUntil([this] { return !sheet->isLoading(); }));
    ASSERT_EQ(sheet->versionsOf().size(), 1);
    sheet->addVersionTo(u"p/1"_qs);
    // Waits for the note and not just for the request, since the note comes after the answer.
    ASSERT_TRUE(test::pumpUntil([this] { return !changedAssetIds.isEmpty(); }));
    const fake::Request &sent = backend.requests().last();
    EXPECT_EQ(sent.target, "/api/v1/asset-proposals/p%2F1/versions");
    EXPECT_FALSE(sent.hasHeader("Idempotency-Key"));
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(),
        (QJsonObject{{u"asset_id"_qs, u"asset-new"_qs}, {u"expected_version"_qs, 3}}));
    // The added asset comes first, then the one that was current when the sheet loaded.
    EXPECT_EQ(changedAssetIds, QList<QStringList>{(QStringList{u"asset-new"_qs, u"asset-old"_qs})});
}

// The approval names the version that was loaded, here 2, so that it can't count for a version the
// card never showed.
TEST_F(AssetProposalLiveTest, TheCardApprovesTheVersionItShows)
{
    backend.on("GET", "/api/v1/asset-proposals/{id}").always(fake::Reply::json(liveProposalJson(2, true)));
    backend.on("POST", "/api/v1/asset-proposals/{id}/approve").always(fake::Reply::json(liveProposalJson(2, false)));
    makeCard().startLoad();
    ASSERT_TRUE(test::pumpUntil([this] { return card->proposal().has_value(); }));
    card->approve();
    ASSERT_TRUE(test::pumpUntil([this] { return !card->isBusy(); }));
    // The newest request is the approval itself, so hasApproved below comes from its answer and
    // not from a second fetch.
    const fake::Request &sent = backend.requests().last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api/v1/asset-proposals/p%2F1/approve");
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(), (QJsonObject{{u"version"_qs, 2}}));
    EXPECT_TRUE(card->proposal()->viewer.hasApproved);
    EXPECT_EQ(changedAssetIds, QList<QStringList>{QStringList{u"asset-new"_qs}});
}

// The gate holds the answer back until the account has changed, so the load ends in a session
// other than the one it began in.
TEST_F(AssetProposalLiveTest, AProposalFetchedAcrossAnAccountSwitchIsDropped)
{
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/asset-proposals/{id}").hold();
    gates.append(held);
    makeCard().startLoad();
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    // Both halves of the switch come before the release: the token that the card holds is
    // cancelled, and another user is signed in. Released sooner, the answer would still belong to
    // the first account.
    accountLife.cancel();
    signedIn = u"uid-2"_qs;
    held->release(fake::Reply::json(liveProposalJson(2, true)));
    // The proposal is also empty while the answer is on its way, so the checks mean something only
    // once the load has ended. Dropped means without a trace: no proposal, no error, and the card
    // still on its entry's asset.
    ASSERT_TRUE(test::pumpUntil([this] { return card->runningLoads() == 0; }));
    EXPECT_EQ(card->proposal(), std::nullopt);
    EXPECT_EQ(card->errorMessage(), std::nullopt);
    EXPECT_EQ(card->cardAssetId(), u"asset-old"_qs);
}

} // namespace
} // namespace quorell
