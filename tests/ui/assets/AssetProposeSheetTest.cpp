/*
 * Drives the propose sheet in a real window against scripted replies. The fixture opens the sheet
 * on one asset; a test then finishes or fails the waiting calls by index, lets the event loop
 * settle and reads which named widgets are visible. One test goes from loading through a refused
 * proposal to an accepted one that closes the sheet, the other from a failed load through a retry
 * to the empty state. The settling between a reply or click and its check is needed, because the
 * sheet catches up through the event loop.
 */
#include "ui/assets/AssetProposeSheet.h"

#include "tests/services/RecordedAnalytics.h"
#include "tests/support/FakeClock.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/assets/AssetProposalTestSupport.h"
#include "ui/assets/AssetProposeChoiceRow.h"
#include "viewmodels/assets/AssetProposeSheetModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

// Makes four passes because an event handled in one pass may post work that only a later pass
// delivers.
void settleProposeSheetView()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

class AssetProposeSheetTest : public ::testing::Test
{
protected:
    AssetProposeSheetTest()
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        Asset asset;
        asset.id = u"asset-9"_qs;
        asset.wyrleId = u"w-team"_qs;
        asset.title = u"<b>Launch</b> plan"_qs;
        // The sheet is created under the window, and the QPointer only watches it: it turns null
        // once the sheet is deleted, which the closing check relies on.
        sheet = new AssetProposeSheet(
            new AssetProposeSheetModel({.asset = asset,
                                           .attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsSendTo,
                                               AnalyticsEntryPoint::inlineContent, std::nullopt)},
                {.operations = calls.operations(),
                    .analytics = analytics.service,
                    .account = AccountHandle(u"uid"_qs, accountLife.token()),
                    .announce = [](const QString &) {}}),
            window.get());
        sheet->open();
        settleProposeSheetView();
    }

    ~AssetProposeSheetTest() override
    {
        // The window goes first, so the sheet is gone before the waiting calls fail, and the last
        // settling lets whatever they resume finish while the members still exist.
        window.reset();
        calls.failWaiting();
        settleProposeSheetView();
    }

    QList<AssetProposeChoiceRow *> rows(const QString &name) const
    {
        QList<AssetProposeChoiceRow *> shown;
        for (AssetProposeChoiceRow *row : sheet->findChildren<AssetProposeChoiceRow *>(name)) {
            // Asks whether the row would show if the sheet did, so rows the sheet keeps but hides
            // are left out.
            if (row->isVisibleTo(sheet))
                shown.append(row);
        }
        return shown;
    }

    bool shows(const QString &name) const
    {
        for (const QWidget *widget : sheet->findChildren<QWidget *>(name)) {
            if (widget->isVisibleTo(sheet))
                return true;
        }
        return false;
    }

    // The clock is declared before the analytics built on it, so it is also destroyed after them.
    test::FakeClock clock;
    test::RecordedAnalytics analytics{clock};
    test::ScriptedAssetProposalOperations calls;
    CancellationSource accountLife;
    std::unique_ptr<QWidget> window;
    QPointer<AssetProposeSheet> sheet;
};

TEST_F(AssetProposeSheetTest, OffersTheChoicesAndClosesOnceTheProposalWentThrough)
{
    // The title holds markup on purpose: the window title has to show the tags as typed
    // characters.
    EXPECT_EQ(sheet->windowTitle(), u"Propose \u201c<b>Launch</b> plan\u201d"_qs);
    EXPECT_TRUE(shows(u"asset-propose-loading"_qs));
    Thread untitled;
    untitled.id = u"t-1"_qs;
    // The proposal thread carries the people and the thread list carries the thread; the row joins
    // them by the id t-1.
    calls.proposalThreads.calls[0].reply.finish({{.threadId = u"t-1"_qs, .people = {u"Ben"_qs, u"Cleo"_qs}}});
    calls.threads.calls[0].reply.finish({untitled});
    calls.proposals.calls[0].reply.finish({test::openAssetProposal({.canAddVersion = true})});
    settleProposeSheetView();
    ASSERT_EQ(rows(u"asset-propose-thread"_qs).size(), 1);
    AssetProposeChoiceRow &thread = *rows(u"asset-propose-thread"_qs)[0];
    // The thread was given no title, so its row falls back to this text.
    EXPECT_EQ(thread.text(), u"Untitled thread"_qs);
    // Builds the expected list with the default locale, so the check holds whatever language the
    // tests run in.
    EXPECT_EQ(thread.detail(), u"With "_qs + QLocale().createSeparatedList({u"Ben"_qs, u"Cleo"_qs}));
    ASSERT_EQ(rows(u"asset-propose-version"_qs).size(), 1);
    EXPECT_EQ(rows(u"asset-propose-version"_qs)[0]->text(), u"Launch plan"_qs);
    test::grabAndSave(*sheet, u"AssetProposeSheet"_qs);

    test::clickThroughWindow(thread);
    settleProposeSheetView();
    ASSERT_EQ(calls.proposes.calls.size(), 1);
    // Only the start is compared, asset then thread; what follows the # is left open.
    EXPECT_TRUE(calls.proposes.calls[0].args.startsWith(u"asset-9>t-1#"_qs));
    sheet->reject(); // Escape while it sends
    settleProposeSheetView();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());

    // The sheet has to survive the refusal and show the server's own sentence, which the loop
    // below looks for among the visible labels.
    calls.proposes.calls[0].reply.fail(test::assetProposalRefusal(422, u"Ben left the thread."_qs));
    settleProposeSheetView();
    EXPECT_TRUE(shows(u"asset-propose-error"_qs));
    bool saysWhy = false;
    for (const QLabel *label : sheet->findChildren<QLabel *>())
        saysWhy = saysWhy || (label->isVisibleTo(sheet) && label->text() == u"Ben left the thread."_qs);
    EXPECT_TRUE(saysWhy);
    test::grabAndSave(*sheet, u"AssetProposeSheetError"_qs);

    // Looks the row up again, as the earlier reference is good only while the sheet keeps that
    // same widget.
    test::clickThroughWindow(*rows(u"asset-propose-thread"_qs)[0]);
    settleProposeSheetView();
    ASSERT_EQ(calls.proposes.calls.size(), 2);
    calls.proposes.calls[1].reply.finish(test::openAssetProposal());
    settleProposeSheetView();
    // Closed may mean deleted or merely hidden, and both are accepted.
    EXPECT_TRUE(!sheet || !sheet->isVisible());
}

TEST_F(AssetProposeSheetTest, AFailedLoadOffersTryAgain)
{
    // One failed load out of three is enough to show the error, even though the other two never
    // answered.
    calls.proposalThreads.calls[0].reply.fail(test::assetProposalRefusal(500, std::nullopt));
    settleProposeSheetView();
    EXPECT_TRUE(shows(u"asset-propose-retry"_qs));
    EXPECT_TRUE(shows(u"asset-propose-error"_qs));
    EXPECT_TRUE(rows(u"asset-propose-thread"_qs).isEmpty());
    test::grabAndSave(*sheet, u"AssetProposeSheetFailed"_qs);
    for (QWidget *retry : sheet->findChildren<QWidget *>(u"asset-propose-retry"_qs)) {
        if (retry->isVisibleTo(sheet))
            test::clickThroughWindow(*retry);
    }
    settleProposeSheetView();
    // Trying again starts all three loads anew, so the replies that count now are at index 1 in
    // each list.
    ASSERT_EQ(calls.proposalThreads.calls.size(), 2);
    calls.proposalThreads.calls[1].reply.finish({});
    calls.threads.calls[1].reply.finish({});
    calls.proposals.calls[1].reply.finish({});
    settleProposeSheetView();
    EXPECT_TRUE(shows(u"asset-propose-empty"_qs));
    EXPECT_FALSE(shows(u"asset-propose-error"_qs));
}

} // namespace
} // namespace quorell
