/*
 * Checks the timeline card that loads an asset by id, shows a placeholder until it arrives and
 * then hosts the discussion card. Loads and status changes go to fakes that keep each request
 * pending until the test finishes or fails it, which lets a test choose the order in which answers
 * arrive. After an answer the test calls settle(), so that queued work reaches the widgets before
 * anything is checked. Sends are followed through the request the card holds, the sheet it opens
 * and the outcome its attempt reports to analytics.
 */
#include "ui/cards/AssetDiscussionTimelineCard.h"

#include "services/assets/AssetProposalDidChange.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/cards/AssetCardTestSupport.h"
#include "ui/cards/AssetDiscussionCard.h"

#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorell {
namespace {

using test::testAsset;
using K = AssetAction::Kind;
using D = AssetSendDestination;

// One pass may queue work for the next, so a chain of queued steps needs several. Four passes are
// the limit here; a longer chain would leave the checks reading an older state.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Owns the fakes, the services built from them and the card. The card is given a reference to the
// services, so they are held in a member declared before it and outlive it.
class AssetDiscussionTimelineCardTest : public ::testing::Test
{
protected:
    ~AssetDiscussionTimelineCardTest() override
    {
        // Dropped by hand so that the events below run while the fakes are still alive; the
        // members themselves are destroyed after this body.
        card.reset();
        // Completions released only after the card is gone.
        settle();
    }

    // Builds and shows the card, which starts its first load at once, so fetch 0 is pending when
    // this returns. Without callbacks both open handlers stay empty and opening falls through to
    // the deep link, recorded in openedURLs.
    AssetDiscussionTimelineCard &make(qint64 reloadToken = 0, bool withCallbacks = false)
    {
        AssetDiscussionTimelineCard::Inputs inputs{
            .viewModel = {.id = u"asset:e1"_qs,
                .assetId = test::testAssetId,
                .assetType = AssetType{u"design_mockup"_qs}},
            .reloadToken = reloadToken,
        };
        if (withCallbacks) {
            inputs.onOpenInLibrary = [this](const Asset &asset) { openedInLibrary.append(asset.id); };
            inputs.onOpenAssetId = [this](const QString &id) { openedIds.append(id); };
        }
        services = std::make_unique<AssetCardServices>(fixture.services());
        card = std::make_unique<AssetDiscussionTimelineCard>(std::move(inputs), *services,
            [this](const QUrl &url) { openedURLs.append(url); });
        card->resize(600, 260);
        card->show();
        settle();
        return *card;
    }

    // The index counts fetches in the order they were started: 0 is the first load, 1 the first
    // reload. Answering them out of order is how the tests make an old answer arrive late.
    void answerLoad(int index, const Asset &asset)
    {
        fixture.fetches.pending[index].finish(asset);
        settle();
    }

    // Looks below the card at the moment of the call and gives null when no such child exists. A
    // widget may be replaced when the card's state changes, so look it up again after settle().
    QWidget *named(const QString &name) const { return card->findChild<QWidget *>(name); }

    test::AssetCardTestServices fixture;
    std::unique_ptr<AssetCardServices> services;
    std::unique_ptr<AssetDiscussionTimelineCard> card;
    QStringList openedInLibrary;
    QStringList openedIds;
    QList<QUrl> openedURLs;
};

// A draft can be proposed, a proposed asset approved or sent back, and an archived one unarchived;
// the remaining statuses offer no change. Being in an open proposal removes even those of a
// proposed asset.
TEST_F(AssetDiscussionTimelineCardTest, StatusActionsComeFirstAndNeverInAnOpenProposal)
{
    AssetDiscussionTimelineCard &shown = make();
    const auto statusActions = [&](AssetStatus status, bool inProposal) {
        Asset asset = testAsset(status);
        asset.inOpenProposal = inProposal;
        // Drops the send destinations, so the lists compare status actions alone. An approved
        // asset gives an empty list here and yet still offers the link send checked at the end.
        return AssetAction::otherActions(shown.primaryActions(asset));
    };
    EXPECT_EQ(statusActions(AssetStatus::draft, false), QList<AssetAction>{AssetAction::of(K::propose)});
    EXPECT_EQ(statusActions(AssetStatus::proposed, false),
        (QList<AssetAction>{AssetAction::of(K::approve), AssetAction::of(K::sendBack)}));
    EXPECT_EQ(statusActions(AssetStatus::archived, false), QList<AssetAction>{AssetAction::of(K::unarchive)});
    for (const AssetStatus status :
        {AssetStatus::approved, AssetStatus::superseded, AssetStatus::failed, AssetStatus::unknown})
        EXPECT_TRUE(statusActions(status, false).isEmpty());
    EXPECT_TRUE(statusActions(AssetStatus::proposed, true).isEmpty());
    const QList<AssetAction> approved = shown.primaryActions(testAsset(AssetStatus::approved));
    EXPECT_TRUE(AssetAction::sendDestinations(approved).contains(D::link));
}

// The load key is the asset id, the reload token and the number of matching proposal changes.
// Token 3 starts as id:3:0 and reads id:3:2 after two matches; each change of the key starts a
// fetch.
TEST_F(AssetDiscussionTimelineCardTest, LoadsShowsAndReloadsOnMatchingProposalChanges)
{
    AssetDiscussionTimelineCard &shown = make(3);
    ASSERT_EQ(fixture.fetches.ids, QList<QString>{test::testAssetId});
    EXPECT_NE(named(u"asset-loading"_qs), nullptr);
    test::grabAndSave(shown, u"AssetDiscussionTimelineCardLoading"_qs);
    answerLoad(0, testAsset());
    ASSERT_TRUE(shown.asset());
    EXPECT_NE(shown.findChild<AssetDiscussionCard *>(), nullptr);
    test::grabAndSave(shown, u"AssetDiscussionTimelineCard"_qs);

    // A change for another asset and one that names no asset both leave the key alone. An empty
    // list does not mean "every asset".
    fixture.bus.post(AssetProposalDidChange{.assetIds = {u"other"_qs}});
    fixture.bus.post(AssetProposalDidChange{});
    EXPECT_EQ(shown.loadKey(), test::testAssetId + u":3:0"_qs);
    fixture.bus.post(AssetProposalDidChange{.assetIds = {u"x"_qs, test::testAssetId}});
    fixture.bus.post(AssetProposalDidChange{.assetIds = {test::testAssetId}});
    EXPECT_EQ(shown.loadKey(), test::testAssetId + u":3:2"_qs);
    // One first load and two reloads. The second reload does not wait for the first, so both are
    // pending at the same time.
    EXPECT_EQ(fixture.fetches.ids.size(), 3);

    // The first of the two reloads was superseded: its failure says nothing.
    fixture.fetches.pending[1].fail(std::make_exception_ptr(std::runtime_error("offline")));
    settle();
    EXPECT_FALSE(shown.errorMessage());
    // The newest fails: the shown asset stays, with the message under it.
    fixture.fetches.pending[2].fail(std::make_exception_ptr(std::runtime_error("offline")));
    settle();
    EXPECT_EQ(shown.errorMessage(), AssetDiscussionModel::loadFailedText);
    EXPECT_EQ(shown.asset(), testAsset());
    EXPECT_NE(shown.findChild<AssetDiscussionCard *>(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(named(u"asset-error"_qs))->text(), AssetDiscussionModel::loadFailedText);

    // A new token from outside reloads too, even though the last load failed: 3 becomes 4 and the
    // fourth fetch starts straight from setInputs().
    AssetDiscussionTimelineCard::Inputs next = shown.inputs();
    next.reloadToken = 4;
    shown.setInputs(next);
    EXPECT_EQ(fixture.fetches.ids.size(), 4);
}

TEST_F(AssetDiscussionTimelineCardTest, AFirstLoadFailureShowsThePlaceholderWithoutSpinner)
{
    AssetDiscussionTimelineCard &shown = make();
    fixture.fetches.pending[0].fail(std::make_exception_ptr(std::runtime_error("offline")));
    settle();
    EXPECT_EQ(named(u"asset-loading"_qs), nullptr);
    EXPECT_NE(named(u"asset-error"_qs), nullptr);
    // No asset has arrived, so the type shown comes from the view model's design_mockup.
    EXPECT_EQ(qobject_cast<QLabel *>(named(u"asset-type"_qs))->text(), u"Design Mockup"_qs);
    test::grabAndSave(shown, u"AssetDiscussionTimelineCardFailed"_qs);

    // Nothing loaded: no library callback, so the id, then the deep link.
    QTest::mouseClick(qobject_cast<QAbstractButton *>(named(u"open-in-assets"_qs)), Qt::LeftButton);
    EXPECT_EQ(openedURLs, QList<QUrl>{QUrl(u"quorell://assets/"_qs + test::testAssetId)});
}

// The keyboard's focus on the placeholder's Open in Assets stays on the
// loaded card's, rather than going on past the card as it is made again.
TEST_F(AssetDiscussionTimelineCardTest, TheFocusStaysOnOpenInAssetsAsTheAssetLoads)
{
    AssetDiscussionTimelineCard &shown = make();
    // A widget reports focus only inside the active window, so without this the focus checks would
    // fail whatever the card does.
    QApplication::setActiveWindow(&shown);
    QWidget *placeholder = named(u"open-in-assets"_qs);
    ASSERT_NE(placeholder, nullptr);
    placeholder->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(placeholder->hasFocus());
    // The load replaces the placeholder, and the pointer taken above must not be used after this.
    answerLoad(0, testAsset());
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), u"open-in-assets"_qs);
    // Both buttons share one object name, so the name alone can't tell them apart; being inside
    // the loaded card does.
    EXPECT_TRUE(shown.findChild<AssetDiscussionCard *>()->isAncestorOf(focused));
    QApplication::setActiveWindow(nullptr);
}

// Once loaded, the whole asset goes to the library callback; before that, the id goes to the other
// one. The deep link stays unused while these callbacks are set.
TEST_F(AssetDiscussionTimelineCardTest, OpenInAssetsPrefersTheLoadedAssetThenTheId)
{
    AssetDiscussionTimelineCard &shown = make(0, true);
    shown.openInLibrary();
    EXPECT_EQ(openedIds, QStringList{test::testAssetId});
    answerLoad(0, testAsset());
    shown.openInLibrary();
    EXPECT_EQ(openedInLibrary, QStringList{test::testAssetId});
    EXPECT_TRUE(openedURLs.isEmpty());
}

// The clipboard is cleared once and receives one entry that is not concealed. The four kinds sent
// afterwards are passed over by handleAction(): they reach neither the library nor the clipboard.
TEST_F(AssetDiscussionTimelineCardTest, CopyReferenceLeavesOnlyTheDeepLinkAndOtherActionsDoNothing)
{
    AssetDiscussionTimelineCard &shown = make();
    answerLoad(0, testAsset());
    shown.handleAction(AssetAction::of(K::copyReference), *shown.asset());
    EXPECT_EQ(fixture.clipboard.clears(), 1);
    ASSERT_EQ(fixture.clipboard.writes().size(), 1);
    EXPECT_EQ(fixture.clipboard.writes().first().text, u"quorell://assets/"_qs + test::testAssetId);
    EXPECT_FALSE(fixture.clipboard.writes().first().concealed);
    for (const K kind : {K::download, K::copyAgentReference, K::deleteProposal, K::createHandoff})
        shown.handleAction(AssetAction::of(kind), *shown.asset());
    settle();
    EXPECT_TRUE(fixture.library.actions.isEmpty());
    EXPECT_EQ(fixture.clipboard.writes().size(), 1);
}

TEST_F(AssetDiscussionTimelineCardTest, StatusChangesReplaceTheAssetOrSayTheyFailed)
{
    AssetDiscussionTimelineCard &shown = make();
    answerLoad(0, testAsset(AssetStatus::proposed));
    shown.handleAction(AssetAction::of(K::approve), *shown.asset());
    settle();
    ASSERT_EQ(fixture.library.actions.size(), 1);
    // The library has the request but has not answered, and the card stays busy until it does, on
    // success and on failure alike.
    EXPECT_TRUE(shown.isBusy());
    fixture.library.pending[0].finish(testAsset(AssetStatus::approved));
    settle();
    EXPECT_FALSE(shown.isBusy());
    EXPECT_EQ(shown.asset()->status, AssetStatus::approved);

    // This change fails, so the card keeps the approved asset from the last success and shows the
    // update message instead of moving to archived early.
    shown.handleAction(AssetAction::of(K::archive), *shown.asset());
    settle();
    fixture.library.pending[1].fail(std::make_exception_ptr(std::runtime_error("409")));
    settle();
    EXPECT_FALSE(shown.isBusy());
    EXPECT_EQ(shown.errorMessage(), AssetDiscussionModel::updateFailedText);
    EXPECT_EQ(shown.asset()->status, AssetStatus::approved);
}

// The order matters: the reload is fetch 1 and starts while the asset is a draft, then the
// proposal succeeds, then fetch 1 answers with the old draft. Taking that answer would turn the
// card back from proposed to draft, so it has to be dropped.
TEST_F(AssetDiscussionTimelineCardTest, AReloadStartedBeforeAStatusChangeNeverOverwritesIt)
{
    AssetDiscussionTimelineCard &shown = make();
    answerLoad(0, testAsset(AssetStatus::draft));
    fixture.bus.post(AssetProposalDidChange{.assetIds = {test::testAssetId}});
    shown.handleAction(AssetAction::of(K::propose), *shown.asset());
    settle();
    fixture.library.pending[0].finish(testAsset(AssetStatus::proposed));
    settle();
    answerLoad(1, testAsset(AssetStatus::draft));
    EXPECT_EQ(shown.asset()->status, AssetStatus::proposed);
}

// The card is destroyed between the request and its answer. The approval has already reached the
// library and must finish without touching the deleted card.
TEST_F(AssetDiscussionTimelineCardTest, AStatusChangeOutlivesItsCard)
{
    make();
    answerLoad(0, testAsset(AssetStatus::proposed));
    card->handleAction(AssetAction::of(K::approve), *card->asset());
    settle();
    card.reset();
    fixture.library.pending[0].finish(testAsset(AssetStatus::approved));
    settle();
    EXPECT_EQ(fixture.library.actions.size(), 1);
}

TEST_F(AssetDiscussionTimelineCardTest, SendsOpenTheirSheetsWithAnAttemptCancelledOnDismissal)
{
    AssetDiscussionTimelineCard &shown = make();
    answerLoad(0, testAsset(AssetStatus::approved));
    shown.handleAction(AssetAction::sendTo(D::link), *shown.asset());
    // A link send is found under 2, an agent send under 1, an app send under 3 and an export under
    // 4. The assertion guards the dereference on the next line.
    ASSERT_TRUE(shown.request(2));
    const FeatureAttempt attempt = attemptOf(*shown.request(2));
    EXPECT_EQ(attempt.action, FeatureAction::assetsSendTo);
    EXPECT_EQ(shown.activeAttempt(), attempt);
    auto *sheet = named(u"AssetShareSheet"_qs);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->property("assetId").toString(), test::testAssetId);

    // Rejecting the dialog stands for the user dismissing it. That has to empty the request and
    // end the attempt as cancelled, exactly once.
    qobject_cast<QDialog *>(sheet)->reject();
    settle();
    EXPECT_FALSE(shown.request(2));
    EXPECT_EQ(fixture.analytics.outcomes(), QStringList{u"cancelled"_qs});
}

TEST_F(AssetDiscussionTimelineCardTest, ASendOfTheSameIdKeepsTheOpenSheetAndAnotherModeReplacesIt)
{
    AssetDiscussionTimelineCard &shown = make();
    answerLoad(0, testAsset(AssetStatus::approved));
    shown.beginSend(D::agent, *shown.asset());
    // Becomes null if the sheet is deleted, so the later checks hold whether a replaced sheet is
    // deleted or merely hidden.
    const QPointer<QWidget> first = named(u"AssetHandoffRequestSheet"_qs);
    ASSERT_TRUE(first);
    const FeatureAttempt firstAttempt = attemptOf(*shown.request(1));

    shown.beginSend(D::agent, *shown.asset());
    settle();
    EXPECT_EQ(named(u"AssetHandoffRequestSheet"_qs), first.data()) << "the same user, asset and mode";
    EXPECT_TRUE(first && first->isVisible());
    // The sheet stays but the attempt does not: the second send starts a new one and the first
    // ends as cancelled.
    EXPECT_NE(attemptOf(*shown.request(1)), firstAttempt);
    EXPECT_EQ(fixture.analytics.outcomes(), QStringList{u"cancelled"_qs}) << "the replaced attempt";

    shown.beginSend(D::anotherWyrle, *shown.asset());
    settle();
    EXPECT_FALSE(first && first->isVisible());
    // Counts visible sheets only, because a closed one can still be a child of the card until it
    // is deleted.
    QStringList shownModes;
    for (const QDialog *sheet : card->findChildren<QDialog *>(u"AssetHandoffRequestSheet"_qs)) {
        if (sheet->isVisible())
            shownModes.append(sheet->property("mode").toString());
    }
    EXPECT_EQ(shownModes, QStringList{u"anotherWyrle"_qs});
}

TEST_F(AssetDiscussionTimelineCardTest, ExportAndUnofferedOrSignedOutSends)
{
    AssetDiscussionTimelineCard &shown = make();
    Asset deck = testAsset(AssetStatus::approved);
    deck.type = AssetType{u"deck"_qs};
    answerLoad(0, deck);
    // The export part runs only where the card offers that destination for a deck; elsewhere it is
    // passed over without failing.
    if (AssetAction::sendDestinations(shown.primaryActions(deck)).contains(D::exportAs)) {
        shown.beginSend(D::exportAs, deck);
        ASSERT_TRUE(shown.request(4));
        EXPECT_EQ(attemptOf(*shown.request(4)).action, FeatureAction::assetsExport);
        EXPECT_NE(named(u"AssetDeckExportSheet"_qs), nullptr);
    }
    // Taken after the export, which may have logged an intent of its own, so the comparison below
    // covers the link send alone.
    const int intents = fixture.analytics.client.named(u"action_intent"_qs).size();
    // With the account's life cancelled, beginSend() stops before it stores a request or logs an
    // intent, even for a link, which an approved asset otherwise offers.
    fixture.accountLife->cancel();
    shown.beginSend(D::link, deck);
    EXPECT_FALSE(shown.request(2));
    EXPECT_EQ(fixture.analytics.client.named(u"action_intent"_qs).size(), intents);
}

// beginSend() reads the connected apps from the cache and does not load them itself. The same call
// is made before and after the cache is filled, and the difference is what the test shows.
TEST_F(AssetDiscussionTimelineCardTest, AppSendsGoThroughTheCachedBindingOnly)
{
    AssetDiscussionTimelineCard &shown = make();
    Asset document = testAsset(AssetStatus::approved);
    document.isTextDocument = true;
    answerLoad(0, document);
    // Not cached: Notion is not offered, so nothing opens and no attempt starts.
    shown.beginSend(D::notion, document);
    EXPECT_FALSE(shown.request(3));
    EXPECT_TRUE(fixture.analytics.client.named(u"action_intent"_qs).isEmpty());

    WyrleConnectedApps apps;
    apps.bindings.append(WyrleAppBinding{.provider = u"notion"_qs,
        .connectedAccountId = u"c1"_qs,
        .displayName = u"Notion"_qs,
        .accountStatus = u"connected"_qs,
        .accessMode = WyrleAppAccessMode::readWrite});
    fixture.apps.insert(u"w-personal"_qs, apps);
    // Putting the apps into the fake is not enough; the load has to run to its end before the
    // binding counts as cached for this wyrle.
    test::runTask(fixture.sendApps.load(u"w-personal"_qs));
    shown.beginSend(D::notion, document);
    ASSERT_TRUE(shown.request(3));
    // std::get throws if the request holds another kind, so this line also checks that an app send
    // was made. The account comes from the cached binding, not from the caller.
    const auto &request = std::get<AssetAppSendSheetRequest>(*shown.request(3));
    EXPECT_EQ(request.binding.connectedAccountId, u"c1"_qs);
    EXPECT_EQ(request.wyrleId, u"w-personal"_qs);
    EXPECT_EQ(request.firebaseUserID, u"uid"_qs);
    EXPECT_NE(named(u"AssetAppSendSheet"_qs), nullptr);

    // A second send replaces the first request: its attempt is cancelled once.
    shown.beginSend(D::notion, document);
    settle();
    // Two sends, one outcome: the first attempt was cancelled when it was replaced, and the second
    // is still open, so it has none yet.
    EXPECT_EQ(fixture.analytics.outcomes(), QStringList{u"cancelled"_qs});
}

} // namespace
} // namespace quorell
