/*
 * Builds handoff timeline rows from a hand-made view model and checks their buttons, spoken label,
 * symbol and layout. One helper makes the view model and another reads back which buttons exist,
 * so a case comes down to the ids and callbacks passed in. Clicks end up in local lists that the
 * assertions compare. No backend or shared fixture is involved, so the tests don't depend on each
 * other.
 */
#include "ui/cards/HandoffDispatchTimelineRow.h"

#include "tests/ui/SavedGrab.h"

#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

const QString kHandoffSource = u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_qs;

HandoffDispatchTimelineViewModel handoff(const QString &source, const QString &brief, bool reviewed)
{
    // The turn id is set in every row, so whether the open-turn button appears depends on the turn
    // callback alone.
    return {.id = u"handoff:1"_qs,
        .sourceAssetId = source,
        .briefAssetId = brief,
        .sourceStatus = AssetStatus::approved,
        .sourceReviewed = reviewed,
        .destinationRoleId = u"role-1"_qs,
        .turnId = u"turn-9"_qs};
}

// Reads back every button that exists, hidden or not, because findChildren ignores visibility. A
// row has to leave an unwanted button out, not merely hide it. The names come in child order,
// which the list comparisons rely on.
QStringList shownButtons(const HandoffDispatchTimelineRow &row)
{
    QStringList names;
    for (const QAbstractButton *button : row.findChildren<QAbstractButton *>())
        names.append(button->objectName());
    return names;
}

TEST(HandoffDispatchTimelineRow, ButtonsFollowTheCallbacksAndTheDeepLinks)
{
    const QStringList all{u"source-asset"_qs, u"implementation-brief"_qs, u"open-turn"_qs};
    QStringList opened;
    QList<QUrl> urls;
    const auto openAsset = [&](const QString &id) { opened.append(id); };
    const auto openURL = [&](const QUrl &url) { urls.append(url); };

    // In-app opening shows both asset buttons even for ids without a link.
    HandoffDispatchTimelineRow inApp(
        handoff(QString(), u"b1"_qs, true), [&](const QString &turn) { opened.append(turn); }, openAsset, openURL);
    EXPECT_EQ(shownButtons(inApp), all);
    for (QAbstractButton *button : inApp.findChildren<QAbstractButton *>())
        QTest::mouseClick(button, Qt::LeftButton);
    // The clicks ran in child order: source, brief, turn. The empty first entry is the missing
    // source id, handed to the callback as it is.
    EXPECT_EQ(opened, (QStringList{QString(), u"b1"_qs, u"turn-9"_qs}));
    // With both callbacks given, the in-app one is used and no URL is opened.
    EXPECT_TRUE(urls.isEmpty());

    // By deep link: only ids that make one get a button.
    HandoffDispatchTimelineRow byLink(handoff(kHandoffSource, QString(), false), {}, {}, openURL);
    // The brief id is empty and there is no turn callback, so neither of those buttons is made.
    EXPECT_EQ(shownButtons(byLink), QStringList{u"source-asset"_qs});
    QTest::mouseClick(byLink.findChild<QAbstractButton *>(u"source-asset"_qs), Qt::LeftButton);
    EXPECT_EQ(urls, QList<QUrl>{QUrl(u"quorell://assets/"_qs + kHandoffSource)});

    HandoffDispatchTimelineRow headerOnly(handoff(QString(), QString(), false));
    EXPECT_TRUE(shownButtons(headerOnly).isEmpty());
}

TEST(HandoffDispatchTimelineRow, ReviewLineAndSpokenLabel)
{
    const QString actions = u". Source asset, implementation brief, and destination turn are available as actions."_qs;
    HandoffDispatchTimelineRow reviewed(handoff(kHandoffSource, u"b1"_qs, true), [](const QString &) {});
    // The source status is approved in both rows, so the "Proposed" wording can't come from the
    // status.
    HandoffDispatchTimelineRow proposed(handoff(QString(), QString(), false));
    EXPECT_EQ(reviewed.accessibleName(), u"Asset handoff. Approved"_qs + actions);
    EXPECT_EQ(proposed.accessibleName(), u"Asset handoff. Proposed, not reviewed"_qs + actions);
    EXPECT_EQ(reviewed.findChild<QWidget *>(u"review-symbol"_qs)->property("symbol").toString(),
        u"checkmark.seal.fill"_qs);
    EXPECT_EQ(proposed.findChild<QWidget *>(u"review-symbol"_qs)->property("symbol").toString(),
        u"exclamationmark.triangle.fill"_qs);
    reviewed.resize(520, reviewed.sizeHint().height());
    reviewed.show();
    test::grabAndSave(reviewed, u"HandoffDispatchTimelineRow"_qs);
}

TEST(HandoffDispatchTimelineRow, StacksAtAccessibilitySizesOrWhenNarrow)
{
    HandoffDispatchTimelineRow row(handoff(kHandoffSource, u"b1"_qs, true), [](const QString &) {});
    row.resize(700, 120);
    row.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(row.isStacked());
    // The setter has to restack at once, as no events are processed before the check. At 700 wide
    // only this flag can cause stacking.
    row.setUsesAccessibilityTextSize(true);
    EXPECT_TRUE(row.isStacked());
    row.setUsesAccessibilityTextSize(false);
    EXPECT_FALSE(row.isStacked());
    // The text size flag is off again, so here the width alone causes the stacking.
    row.resize(150, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(row.isStacked());
    test::grabAndSave(row, u"HandoffDispatchTimelineRowStacked"_qs);
}

} // namespace
} // namespace quorell
