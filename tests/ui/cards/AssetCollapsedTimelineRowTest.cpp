/*
 * Checks the two compact rows that stand for an asset in a timeline: the collapsed one, which a
 * tap expands, and the one for a deleted proposal. The text rules are tested through static
 * functions on a view model, without building a widget. The later tests build real rows, find
 * their parts by object name and check the tap, the announcement, the width cap and the optional
 * title. The view models come from assetEntry().
 */
#include "ui/cards/AssetCollapsedTimelineRow.h"

#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/SavedGrab.h"
#include "ui/cards/AssetProposalDeletedTimelineRow.h"
#include "ui/message/LinkPreviewLineLabel.h"

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Builds a view model with fixed ids, so the cases differ just in the four inputs. An argument
// left empty stays empty in the entry, which lets a case tell a missing title or type from a
// present one.
AssetTimelineCardViewModel assetEntry(std::optional<QString> title, std::optional<QString> type,
    std::optional<AssetStatus> status = std::nullopt, std::optional<AssetProposalStatus> proposal = std::nullopt)
{
    AssetTimelineCardViewModel entry;
    entry.id = u"asset:e1"_qs;
    entry.assetId = u"a1"_qs;
    if (type)
        entry.assetType = AssetType{*type};
    entry.status = status;
    entry.title = std::move(title);
    entry.proposalStatus = proposal;
    return entry;
}

// A settled proposal outranks the asset's own status, so withdrawn with approved reads "Proposal
// withdrawn". An open proposal adds no text of its own: open with draft falls through to "Draft",
// and open without a status gives nullopt rather than an empty string.
TEST(AssetCollapsedTimelineRow, StateTextTakesTheProposalFirstThenTheStatus)
{
    using P = AssetProposalStatus;
    using S = AssetStatus;
    struct Case
    {
        std::optional<P> proposal;
        std::optional<S> status;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {P::approved, S::draft, u"Approved by everyone"_qs},
        {P::withdrawn, S::approved, u"Proposal withdrawn"_qs},
        {P::deleted, std::nullopt, u"Proposal deleted"_qs},
        {P::open, S::draft, u"Draft"_qs},
        {std::nullopt, S::proposed, u"Proposed"_qs},
        {std::nullopt, S::approved, u"Approved"_qs},
        {P::open, S::superseded, u"Superseded"_qs},
        {std::nullopt, S::archived, u"Archived"_qs},
        {std::nullopt, S::failed, u"Failed"_qs},
        {std::nullopt, S::unknown, u"Unknown"_qs},
        {P::open, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AssetCollapsedTimelineRow::stateText(assetEntry(u"T"_qs, std::nullopt, c.status, c.proposal)),
            c.expected);
}

// The name falls back from the title to the type to the plain word "Asset". The spoken label joins
// type, title and state with commas and skips what is missing; a type that already serves as the
// name is said once, as in "Design Mockup".
TEST(AssetCollapsedTimelineRow, NameAndSpokenLabelFromTitleAndType)
{
    struct Case
    {
        std::optional<QString> title;
        std::optional<QString> type;
        std::optional<AssetStatus> status;
        QString name;
        QString label;
    };
    const QList<Case> cases{
        {std::nullopt, std::nullopt, std::nullopt, u"Asset"_qs, u"Asset"_qs},
        {u"Board"_qs, u"design_mockup"_qs, AssetStatus::draft, u"Board"_qs, u"Design Mockup, Board, Draft"_qs},
        {std::nullopt, u"design_mockup"_qs, std::nullopt, u"Design Mockup"_qs, u"Design Mockup"_qs},
        {u"Board"_qs, std::nullopt, AssetStatus::failed, u"Board"_qs, u"Board, Failed"_qs},
    };
    for (const Case &c : cases) {
        const AssetTimelineCardViewModel entry = assetEntry(c.title, c.type, c.status);
        EXPECT_EQ(AssetCollapsedTimelineRow::name(entry), c.name);
        EXPECT_EQ(AssetCollapsedTimelineRow::accessibilityLabel(entry), c.label);
    }
}

TEST(AssetCollapsedTimelineRow, ATapExpandsOnceThenAnnounces)
{
    test::RecordingAnnouncer announcer;
    QStringList events;
    // The row is declared after the announcer and the event list, so it is destroyed before both.
    // Its callback writes to the list by reference.
    AssetCollapsedTimelineRow row(
        assetEntry(std::nullopt, std::nullopt), [&] { events.append(u"expand"_qs); }, announcer);
    EXPECT_EQ(row.findChild<QWidget *>(u"asset-symbol"_qs)->property("symbol").toString(), u"shippingbox"_qs);
    row.resize(400, row.sizeHint().height());
    row.show();
    // At x 300 of 400 the click lands far from the row's left edge, and it still has to expand.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(300, row.height() / 2));
    ASSERT_EQ(events, QStringList{u"expand"_qs});
    // A wrong count ends the test here, because first() below needs a list that is not empty.
    ASSERT_EQ(announcer.announcements().size(), 1);
    EXPECT_EQ(announcer.announcements().first().text, u"Showing Asset."_qs);
    EXPECT_EQ(row.accessibleDescription(), u"Shows the asset."_qs);
}

TEST(AssetCollapsedTimelineRow, LongTextsStayOnOneLineWithin640Points)
{
    test::RecordingAnnouncer announcer;
    const QString longTitle = QString(u"A very long asset title that goes on "_qs).repeated(6);
    QWidget host;
    auto *line = new QHBoxLayout(&host);
    auto *row = new AssetCollapsedTimelineRow(
        assetEntry(longTitle, u"design_mockup"_qs, AssetStatus::proposed), [] {}, announcer);
    line->addWidget(row);
    auto *deleted = new AssetProposalDeletedTimelineRow(assetEntry(longTitle, std::nullopt));
    line->addWidget(deleted);
    // Split evenly, 1800 would give each row about 900, well over 640, so the width checks below
    // depend on the rows' own cap.
    host.resize(1800, 80);
    host.show();
    QCoreApplication::processEvents();
    EXPECT_LE(row->width(), 640);
    EXPECT_LE(deleted->width(), 640);
    auto *name = row->findChild<LinkPreviewLineLabel *>(u"asset-name"_qs);
    // Measured at the width the label really got from the layout; more than one line would mean
    // that the long title wraps.
    EXPECT_EQ(name->linesForWidth(name->width()).size(), 1);
    test::grabAndSave(*row, u"AssetCollapsedTimelineRow"_qs);
    test::grabAndSave(*deleted, u"AssetProposalDeletedTimelineRow"_qs);
}

TEST(AssetProposalDeletedTimelineRow, ShowsTheTitleOnlyWhenKnown)
{
    AssetProposalDeletedTimelineRow bare(assetEntry(std::nullopt, u"deck"_qs));
    EXPECT_EQ(bare.objectName(), u"asset-proposal-deleted"_qs);
    // Without a title the label is not created at all, so the lookup gives null even though the
    // type is known.
    EXPECT_EQ(bare.findChild<QWidget *>(u"asset-title"_qs), nullptr);
    EXPECT_EQ(bare.accessibleName(), u"Proposal deleted"_qs);
    AssetProposalDeletedTimelineRow titled(assetEntry(u"Q3 deck"_qs, u"deck"_qs));
    EXPECT_EQ(titled.findChild<LinkPreviewLineLabel *>(u"asset-title"_qs)->text(), u"Q3 deck"_qs);
}

} // namespace
} // namespace quorell
