// The library's grid card: its detail line for readable and locked assets,
// the ring that marks the selection without changing the card's size, the
// fade of a de-emphasized asset, clicks and double clicks, and what
// assistive technology reads and does.

#include "models/assets/AssetFile.h"
#include "services/assets/thumbnails/AssetThumbnailGenerator.h"
#include "services/assets/thumbnails/AssetThumbnailStore.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/assets/AssetGridCard.h"
#include "ui/assets/AssetGridCardRing.h"
#include "ui/assets/AssetThumbnail.h"

#include <QtCore/QTemporaryDir>

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Builds real grid cards in one shared row widget and checks what they show, how they react to the
// mouse and what accessibility reports. The helper makes an asset from a title and a type, and the
// fixture's card() wraps it in a card whose thumbnail comes from the fixture's store. The detail
// line is a static function, so its test needs no card at all. The other tests create their cards
// first, then show the row and wait until it is exposed, because geometry and clicks depend on a
// finished layout.
Asset gridCardAsset(const QString &title, const QString &type)
{
    Asset asset;
    // The id equals the title, so a test can tell a card's asset by its title, as the check of
    // assetId() after a reuse does.
    asset.id = title;
    asset.title = title;
    asset.type = AssetType{type};
    return asset;
}

} // namespace

class AssetGridCardTest : public ::testing::Test
{
protected:
    // The row is the card's parent and owns it, so the returned reference stays valid until the
    // fixture goes. setAsset comes before cardHeight, which is handed the card itself and so sees
    // it filled.
    AssetGridCard &card(const Asset &asset, const AssetDisplayState &state, const AssetAvailability &availability,
        bool isSelected = false)
    {
        // The factory captures the fixture for its store and ignores the two optional sizes it is
        // offered, passing none on.
        auto *made = new AssetGridCard(
            [this](const AssetType &type, bool isLocked, std::optional<int>, std::optional<int>,
                const std::optional<Asset> &asset, QWidget *parent) -> QWidget * {
                return new AssetThumbnail(store,
                    {.type = type, .isLocked = isLocked, .width = std::nullopt, .height = std::nullopt, .asset = asset},
                    parent);
            },
            &row);
        made->setAsset(asset, state, availability, isSelected);
        made->setFixedSize(200, AssetGridCard::cardHeight(200, *made));
        row.layout()->addWidget(made);
        return *made;
    }

    // Given the row as parent, the layout installs itself there and belongs to it; card() relies
    // on row.layout() being set.
    void SetUp() override { new QHBoxLayout(&row); }

    AppTheme theme;
    QTemporaryDir folder;
    InProcessAssetThumbnailGenerator generator;
    // The cards' assets have no files: the store is never asked.
    AssetThumbnailStore store{AssetThumbnailStore::Dependencies{
        .listFiles = [](QString, CancellationToken) -> QCoro::Task<QList<AssetFile>> { co_return {}; },
        .downloadFile = [](QString, QString, CancellationToken) -> QCoro::Task<QString> { co_return {}; },
        .hasTemporarySpace = [](qint64) { return true; },
        .generator = generator,
        .assetFilesFolder = folder.filePath(QStringLiteral("files")),
        .cacheFolder = folder.path(),
    }};
    // Declared last and so destroyed first: the cards and thumbnails under it go while the store
    // and the theme still exist.
    QWidget row;
};

TEST_F(AssetGridCardTest, TheDetailLineSumsUpAReadableAssetOrSaysWhyItIsLocked)
{
    Asset chart = gridCardAsset(u"Q3 chart"_qs, u"design_mockup"_qs);
    // The padding is expected to go: "  Ada " reads "Ada" in the line.
    chart.createdByName = QStringLiteral("  Ada ");
    const AssetDisplayState draft{u"Draft"_qs, AssetBadgeTone::neutral, false};
    EXPECT_EQ(AssetGridCard::detailLine(chart, draft, AssetAvailability::readable()),
        u"Draft \u00b7 Design Mockup \u00b7 Ada"_qs);
    Asset byAgent = gridCardAsset(u"Notes"_qs, u"report"_qs);
    // No creator's name is set, so the flag alone has to produce "Agent"; with neither, the last
    // part falls back to "Unknown", as below.
    byAgent.createdByIsAgent = true;
    EXPECT_EQ(AssetGridCard::detailLine(byAgent, draft, AssetAvailability::readable()),
        u"Draft \u00b7 Report \u00b7 Agent"_qs);
    const AssetDisplayState blank{QString(), AssetBadgeTone::neutral, false};
    EXPECT_EQ(AssetGridCard::detailLine(gridCardAsset(u"x"_qs, QString()), blank, AssetAvailability::readable()),
        u" \u00b7  \u00b7 Unknown"_qs)
        << "all three parts, also when empty";

    const struct
    {
        AssetLockReason reason;
        QString line;
    } locks[] = {
        {AssetLockReason::automationReconciliationPending, u"Securing permanently with the workspace key."_qs},
        {AssetLockReason::automationReconciliationFailed,
            u"Permanent key reconciliation needs attention and will retry."_qs},
        {AssetLockReason::automationGrantExpired, u"Automation key grant expired. Payload cannot be decrypted."_qs},
        {AssetLockReason::missingContentKey,
            u"This device does not hold the key for this asset. Payload cannot be decrypted."_qs},
        {AssetLockReason::unsupportedScheme, u"This asset uses an encryption scheme this version does not support."_qs},
    };
    // The same chart and draft state go in each time, yet the lock's sentence replaces all three
    // parts: neither Draft, the type nor Ada may appear.
    for (const auto &lock : locks)
        EXPECT_EQ(AssetGridCard::detailLine(chart, draft, AssetAvailability::locked(lock.reason)), lock.line);
}

TEST_F(AssetGridCardTest, TheRingMarksTheSelectionInsideTheThumbnailAndTheFadeCoversIt)
{
    const AssetDisplayState draft{u"Draft"_qs, AssetBadgeTone::neutral, false};
    const AssetDisplayState superseded{u"Superseded"_qs, AssetBadgeTone::neutral, true};
    AssetGridCard &plain = card(gridCardAsset(u"Launch plan"_qs, u"report"_qs), draft, AssetAvailability::readable());
    AssetGridCard &selected =
        card(gridCardAsset(u"Hero image"_qs, u"image"_qs), draft, AssetAvailability::readable(), true);
    AssetGridCard &locked = card(gridCardAsset(u"Secret deck"_qs, u"deck"_qs), draft,
        AssetAvailability::locked(AssetLockReason::missingContentKey));
    // Selected as well as de-emphasized, so the reuse below has both a ring and a fade to take
    // away.
    AssetGridCard &faded =
        card(gridCardAsset(u"Old chart"_qs, u"chart"_qs), superseded, AssetAvailability::readable(), true);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    saveGrab(row, QStringLiteral("asset-grid-cards"));

    // An unselected card has a ring too, with a line width of 0, so the lookup is expected to find
    // one in each card; the result is dereferenced unchecked.
    const auto ring = [](AssetGridCard &card) { return card.findChild<AssetGridCardRing *>(); };
    EXPECT_EQ(ring(plain)->lineWidth(), 0);
    EXPECT_EQ(ring(selected)->lineWidth(), 3);
    EXPECT_EQ(ring(selected)->geometry(), selected.thumbnail()->geometry()) << "the ring lies on the thumbnail";
    EXPECT_EQ(selected.thumbnail()->width(), 200);
    EXPECT_EQ(selected.thumbnail()->height(), 150) << "full width at 4:3";
    const QSize before = plain.thumbnail()->size();
    plain.setSelected(true);
    EXPECT_EQ(ring(plain)->lineWidth(), 3);
    EXPECT_EQ(plain.thumbnail()->size(), before) << "selecting changes no size";

    // The cast is unchecked and holds because the fixture's factory makes nothing but
    // AssetThumbnail.
    EXPECT_EQ(static_cast<AssetThumbnail *>(locked.thumbnail())->content(), AssetThumbnailLook::Content::lock);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(faded.graphicsEffect());
    ASSERT_TRUE(fade) << "a de-emphasized card is faded, its ring with it";
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.75);
    EXPECT_EQ(selected.graphicsEffect(), nullptr);

    // Reused for a readable asset, the card drops the fade and the lock.
    faded.setAsset(gridCardAsset(u"New chart"_qs, u"chart"_qs), draft, AssetAvailability::readable(), false);
    // The widget deletes its effect when it is taken off, so fade must not be used from here on.
    EXPECT_EQ(faded.graphicsEffect(), nullptr);
    EXPECT_EQ(ring(faded)->lineWidth(), 0);
    EXPECT_EQ(faded.assetId(), u"New chart"_qs);
}

TEST_F(AssetGridCardTest, AClickSelectsADoubleClickAndOpenOpenEvenWhenLocked)
{
    const AssetDisplayState locked{u"Locked"_qs, AssetBadgeTone::neutral, false};
    AssetGridCard &shown = card(gridCardAsset(u"Secret deck"_qs, u"deck"_qs), locked,
        AssetAvailability::locked(AssetLockReason::automationGrantExpired));
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QSignalSpy selects(&shown, &AssetGridCard::selectRequested);
    QSignalSpy opens(&shown, &AssetGridCard::openRequested);
    // On the thumbnail and on the gap under the texts alike.
    QTest::mouseClick(shown.thumbnail(), Qt::LeftButton);
    // x 100 is the middle of the 200 wide card, and y lies two pixels above its lower edge.
    QTest::mouseClick(&shown, Qt::LeftButton, {}, QPoint(100, shown.height() - 2));
    // Counted before the double click, so any selection its own presses request does not matter
    // here.
    EXPECT_EQ(selects.size(), 2);
    QTest::mouseDClick(&shown, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(opens.size(), 1);

    // Qt keeps this interface in its cache, so the test must not delete it. Its state is read anew
    // on each call, which is why the same pointer shows the selection after setSelected.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&shown);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Secret deck"_qs);
    EXPECT_EQ(accessible->text(QAccessible::Description),
        u"Automation key grant expired. Payload cannot be decrypted."_qs);
    EXPECT_FALSE(accessible->state().selected);
    shown.setSelected(true);
    EXPECT_TRUE(accessible->state().selected);
    ASSERT_TRUE(accessible->actionInterface());
    EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(u"Open"_qs));
    accessible->actionInterface()->doAction(u"Open"_qs);
    EXPECT_EQ(opens.size(), 2) << "the named action opens as a double click does";
}
