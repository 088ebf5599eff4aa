/*
 * Checks the card that shows a loaded asset in a discussion: its two text lines, which actions get
 * a button or a Send To entry, and how it behaves when busy, narrow or locked. The text lines are
 * tested through static functions fed with tables of cases. Most other tests build a
 * DiscussionCardHarness, click the real buttons and read back what the card's callbacks recorded.
 * The card takes its actions and state as inputs, so no services are needed here.
 */
#include "ui/cards/AssetDiscussionCard.h"

#include "tests/ui/SavedGrab.h"
#include "tests/ui/cards/AssetCardTestSupport.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "ui/cards/AssetCardViews.h"
#include "ui/cards/AssetFittingRow.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::testAsset;
using test::testWyrle;
using K = AssetAction::Kind;

// Holds a shown card together with the records of its callbacks. The callbacks capture this, so a
// harness has to stay where it was built; a copy or a move would leave them writing to the old
// object. Leaving out withLibrary passes an empty function rather than one that does nothing,
// which is how the card learns that there is no library to open.
struct DiscussionCardHarness
{
    explicit DiscussionCardHarness(QList<AssetAction> actions, bool busy = false, bool withLibrary = true,
        QList<AssetUnavailableApp> unavailable = {})
        : card(
            {
                .asset = testAsset(),
                .displayState = badge(AssetStatus::draft, AssetAvailability::readable()),
                .availability = AssetAvailability::readable(),
                .primaryActions = std::move(actions),
                .unavailableApps = std::move(unavailable),
                .isBusy = busy,
                .onAction = [this](const AssetAction &action) { chosen.append(action); },
                .onOpenInLibrary = withLibrary ? std::function<void()>([this] { ++opened; }) : std::function<void()>(),
            },
            views, {testWyrle(QStringLiteral("w-personal"), true)})
    {
        // The height follows the card's own hint at a width of 560, enough for the buttons to sit
        // side by side until a test narrows the card.
        card.resize(560, card.sizeHint().height());
        card.show();
    }

    // The captions of the button group, in order.
    QStringList buttonTitles() const
    {
        QStringList titles;
        // Direct children only, so a button nested deeper, such as one inside another control, is
        // not counted as a member of the group.
        for (const QAbstractButton *button :
            card.findChild<AssetFittingRow *>()->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
            titles.append(button->text());
        return titles;
    }

    // Searches the whole card, not just the button group, and returns the first button with
    // exactly this caption, or null when there is none.
    QAbstractButton *button(const QString &title) const
    {
        for (QAbstractButton *b : card.findChildren<QAbstractButton *>())
            if (b->text() == title)
                return b;
        return nullptr;
    }

    // Declared before the card, as are the two records below, because members are built in this
    // order and the card's constructor is handed the views. Destruction runs the other way, so the
    // card goes first.
    AssetCardViews views = test::plainAssetCardViews();
    QList<AssetAction> chosen;
    int opened = 0;
    AssetDiscussionCard card;
};

// Zero is treated differently by the two counts: version 0 is a real version and is shown, while 0
// files is left out like an unknown count. One file takes the singular. The lineage follows a full
// stop instead of a comma, and an empty lineage adds nothing, not even the full stop.
TEST(AssetDiscussionCard, DetailLineJoinsTypeVersionFilesAndLineage)
{
    struct Case
    {
        std::optional<qint64> version;
        std::optional<qint64> files;
        std::optional<QString> lineage;
        QString expected;
    };
    const QList<Case> cases{
        {std::nullopt, std::nullopt, std::nullopt, u"design_mockup"_qs},
        {0, 0, std::nullopt, u"design_mockup, version 0"_qs},
        {2, 1, std::nullopt, u"design_mockup, version 2, 1 file"_qs},
        {std::nullopt, 12, QString(), u"design_mockup, 12 files"_qs},
        {3, std::nullopt, u"Revised from v2"_qs, u"design_mockup, version 3. Revised from v2"_qs},
    };
    for (const Case &c : cases) {
        Asset asset = testAsset();
        asset.versionNumber = c.version;
        asset.fileCount = c.files;
        EXPECT_EQ(AssetDiscussionCard::detailLine(asset, c.lineage), c.expected);
    }
}

// "Your library" needs the asset's wyrle id to match a listed wyrle that was made with true. A
// missing id and an id that is not in the list, such as w-gone, both fall back to "the wyrle
// library".
TEST(AssetDiscussionCard, CustodyLineNamesTheLibraryFromTheAssetsWyrle)
{
    const QList<Wyrle> wyrles{testWyrle(u"w-personal"_qs, true), testWyrle(u"w-team"_qs, false)};
    // The same ending belongs to the three server-blind cases, whoever the library belongs to.
    // With unknown custody the line stops after the library and makes no claim about who can read
    // the asset.
    const QString blindTail =
        u". Quorell doesn't index it. Quorell's servers keep copies of your key that they can open; the Privacy Policy lists them."_qs;
    struct Case
    {
        std::optional<QString> wyrleId;
        AssetCustody custody;
        QString expected;
    };
    const QList<Case> cases{
        {u"w-personal"_qs, AssetCustody::serverBlind, u"Saved to your library. Private to you"_qs + blindTail},
        {u"w-team"_qs, AssetCustody::serverBlind, u"Saved to the wyrle library. Private to the wyrle"_qs + blindTail},
        {std::nullopt, AssetCustody::serverBlind, u"Saved to the wyrle library. Private to the wyrle"_qs + blindTail},
        {u"w-gone"_qs, AssetCustody::serverReadable,
            u"Saved to the wyrle library. Quorell can read this asset, so it can be searched by content."_qs},
        {u"w-personal"_qs, AssetCustody::unknown, u"Saved to your library."_qs},
    };
    for (const Case &c : cases) {
        Asset asset = testAsset();
        asset.wyrleId = c.wyrleId;
        asset.setCustody(c.custody);
        EXPECT_EQ(AssetDiscussionCard::custodyLine(asset, wyrles), c.expected);
    }
}

// Send back, propose, archive and unarchive are passed in but get no button, which leaves Copy
// Reference, present although no caller asked for it. Open in Assets appears just when its
// callback is set.
TEST(AssetDiscussionCard, OnlyCopyReferenceAndApproveGetButtons)
{
    const AssetAction approve = AssetAction::of(K::approve);
    DiscussionCardHarness plain({AssetAction::of(K::sendBack), AssetAction::of(K::propose), AssetAction::of(K::archive),
                                    AssetAction::of(K::unarchive)},
        false, false);
    EXPECT_EQ(plain.buttonTitles(), QStringList{u"Copy Reference"_qs});

    DiscussionCardHarness offered({approve, AssetAction::of(K::sendBack)});
    EXPECT_EQ(offered.buttonTitles(), (QStringList{u"Open in Assets"_qs, u"Copy Reference"_qs, u"Approve"_qs}));
    EXPECT_TRUE(offered.button(u"Approve"_qs)->property("isProminent").toBool());
    EXPECT_FALSE(offered.button(u"Copy Reference"_qs)->property("isProminent").toBool());
    test::grabAndSave(offered.card, u"AssetDiscussionCard"_qs);

    // The clicks go in a different order from the buttons, so the recorded list proves which
    // button sent which action. Open in Assets reaches its own callback: it raises opened and adds
    // nothing to chosen.
    QTest::mouseClick(offered.button(u"Approve"_qs), Qt::LeftButton);
    QTest::mouseClick(offered.button(u"Copy Reference"_qs), Qt::LeftButton);
    QTest::mouseClick(offered.button(u"Open in Assets"_qs), Qt::LeftButton);
    EXPECT_EQ(offered.chosen, (QList<AssetAction>{approve, AssetAction::of(K::copyReference)}));
    EXPECT_EQ(offered.opened, 1);
}

// The menu exists when there is at least one destination or one unavailable app; with neither,
// sendToMenu() is null.
TEST(AssetDiscussionCard, SendToMenuOffersEachDestinationOnceAndListsUnavailableApps)
{
    DiscussionCardHarness none({AssetAction::of(K::approve)});
    EXPECT_EQ(none.card.sendToMenu(), nullptr);

    const AssetUnavailableApp slack{.destination = AssetSendDestination::slack, .reason = u"Not connected"_qs};
    DiscussionCardHarness unavailableOnly({}, false, true, {slack});
    // A single unavailable app is enough to show the menu, though nothing can be sent.
    ASSERT_NE(unavailableOnly.card.sendToMenu(), nullptr);
    EXPECT_EQ(unavailableOnly.card.sendToMenu()->objectName(), u"asset-send-to"_qs);

    // Link is given twice and agent once, so the menu has two entries. The entry at index 1 sends
    // the link although link was given first, so the menu keeps its own order and not that of the
    // input.
    DiscussionCardHarness twice({AssetAction::sendTo(AssetSendDestination::link),
        AssetAction::sendTo(AssetSendDestination::agent), AssetAction::sendTo(AssetSendDestination::link)});
    const QList<QAction *> entries = twice.card.sendToMenu()->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    entries.at(1)->trigger();
    EXPECT_EQ(twice.chosen, QList<AssetAction>{AssetAction::sendTo(AssetSendDestination::link)});
}

// Busy blocks what would start another action, including the Send To menu, while opening the
// library stays possible because it changes nothing on the card.
TEST(AssetDiscussionCard, BusyDisablesTheActionsButNotOpenInAssets)
{
    DiscussionCardHarness busy({AssetAction::of(K::approve), AssetAction::sendTo(AssetSendDestination::link)}, true);
    EXPECT_TRUE(busy.button(u"Open in Assets"_qs)->isEnabled());
    EXPECT_FALSE(busy.button(u"Copy Reference"_qs)->isEnabled());
    EXPECT_FALSE(busy.button(u"Approve"_qs)->isEnabled());
    EXPECT_FALSE(busy.card.sendToMenu()->isEnabled());
}

TEST(AssetDiscussionCard, ButtonsStackInOrderWhenTheRowDoesNotFit)
{
    DiscussionCardHarness narrow({AssetAction::of(K::approve)});
    auto *row = narrow.card.findChild<AssetFittingRow *>();
    EXPECT_FALSE(row->isStacked());
    // At 260 the three buttons no longer fit beside each other. The pending events have to run
    // before the check, since the new layout is worked out while they are handled.
    narrow.card.resize(260, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(row->isStacked());
    // Stacking moves the buttons but must not reorder them, as buttonTitles() reads them in child
    // order.
    EXPECT_EQ(narrow.buttonTitles(), (QStringList{u"Open in Assets"_qs, u"Copy Reference"_qs, u"Approve"_qs}));
    test::grabAndSave(narrow.card, u"AssetDiscussionCardNarrow"_qs);
}

// The badge and the availability are separate inputs. Here the badge was made for a readable asset
// and the availability is locked, so the thumbnail locks while the spoken name still says Draft
// and the action button stays enabled.
TEST(AssetDiscussionCard, LockedAvailabilityOnlyLocksThePreview)
{
    AssetCardViews views = test::plainAssetCardViews();
    AssetDiscussionCard card({.asset = testAsset(),
                                 .displayState = badge(AssetStatus::draft, AssetAvailability::readable()),
                                 .availability = AssetAvailability::locked(AssetLockReason::missingContentKey),
                                 .primaryActions = {AssetAction::of(K::approve)}},
        views, {});
    EXPECT_TRUE(card.findChild<QWidget *>(u"AssetThumbnail"_qs)->property("isLocked").toBool());
    EXPECT_EQ(card.accessibleName(), u"Asset: Planning board, Draft"_qs);
    EXPECT_TRUE(card.findChild<QWidget *>(u"AssetActionButton"_qs)->isEnabled());
}

} // namespace
} // namespace quorell
