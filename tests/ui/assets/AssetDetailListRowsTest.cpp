// The rows of an asset's links outside the workspace and of its copies in
// connected apps: which controls each offers, when they are disabled, what
// they hand back, and that outside texts show as plain text.

#include "ui/assets/AssetAppExportRow.h"
#include "ui/assets/AssetExternalShareRow.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/support/OpenedLinks.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Checks the rows for outside links and for copies in apps by building each from a small made-up
// record and reading its labels and buttons. Time is fixed here, so relative dates such as
// "yesterday" come out the same on every run. Rows that are clicked or measured go through
// shown(), which puts them in a visible page, while rows that are only inspected live on the
// stack. The callbacks given to clicked link and send buttons raise the fixture's counters, and
// opened addresses are collected by OpenedLinks.
const QDateTime detailRowsNow(QDate(2027, 3, 15), QTime(12, 0));

// sourceChanged has three states: true for out of date, false for still matching, and none when it
// can't be told.
AssetExternalShare detailRowsShare(std::optional<bool> sourceChanged, bool canRevoke)
{
    AssetExternalShare share;
    share.id = u"s1"_qs;
    share.expiresAt = QDateTime(QDate(2027, 4, 1), QTime(9, 30));
    share.fileCount = 1;
    // Carries markup on purpose: the tests expect the tags to appear as typed, both in the label
    // and in the accessible name.
    share.createdByName = u"<i>Dana</i>"_qs;
    share.canRevoke = canRevoke;
    share.sourceChanged = sourceChanged;
    return share;
}

// Made one day before the fixed now and by the reader, which the row words as "yesterday · by
// You". sourceChanged keeps its default, so a test that wants a stale copy sets it afterwards.
AssetAppExport detailRowsCopy(AssetAppExport::App app, const QString &url)
{
    AssetAppExport copy;
    copy.id = u"e1"_qs;
    copy.app = app;
    copy.externalURL = QUrl(url);
    copy.createdAt = detailRowsNow.addDays(-1);
    copy.createdByYou = true;
    return copy;
}

// Checks as well as collects: a label that isn't set to plain text fails the calling test. The
// texts come in the order of the row's children, and the tests rely on that order when they index
// into them.
QStringList detailRowsTexts(const QWidget &row)
{
    QStringList texts;
    for (const QLabel *label : row.findChildren<QLabel *>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        texts.append(label->text());
    }
    return texts;
}

class AssetDetailListRowsTest : public ::testing::Test
{
protected:
    AssetDetailListRowsTest()
    {
        page.resize(520, 160);
        // A layout built with a widget as its parent installs itself there and is owned by it, so
        // no pointer is kept.
        new QVBoxLayout(&page);
    }
    // The page takes ownership of the row through its layout, so callers pass a new one and need
    // not delete it.
    template <typename Row>
    Row &shown(Row *row)
    {
        page.layout()->addWidget(row);
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
        // On a second call the page is already visible, and a child added then isn't shown at
        // once, so it is shown here.
        row->show();
        // Runs the layout now, so that clicks and measurements find the row at its real place and
        // size.
        page.layout()->activate();
        return *row;
    }

    test::AppTheme theme;
    QWidget page;
    int shares = 0;
    int revokes = 0;
    int sends = 0;
};

// The link entry is the one a share row needs to offer sharing again; the Notion entry is there as
// an action that isn't a link.
const QList<AssetAction> detailRowsWithLink{AssetAction::sendTo(AssetSendDestination::link),
    AssetAction::sendTo(AssetSendDestination::notion)};

} // namespace

// Sharing again takes two things: the link isn't known to match, and a link is among the primary
// actions. So true and none offer it, false doesn't, and the last case lacks it although the link
// is out of date. Revoking depends on canRevoke alone.
TEST_F(AssetDetailListRowsTest, ALinkOffersWhatItsMatchAndRightsAllow)
{
    const struct
    {
        const char *what;
        std::optional<bool> sourceChanged;
        bool canRevoke;
        QList<AssetAction> primary;
        bool offersShare;
        // None means the row has no third label at all, not an empty one.
        std::optional<QString> matchLine;
    } cases[] = {
        {"out of date", true, true, detailRowsWithLink, true,
            u"Out of date: the asset's files changed after this link was made."_qs},
        {"unknown match", std::nullopt, true, detailRowsWithLink, true,
            u"Quorell can't tell whether this link matches the asset's files."_qs},
        {"still matches", false, true, detailRowsWithLink, false, std::nullopt},
        {"no link among the primary actions", true, false, {}, false,
            u"Out of date: the asset's files changed after this link was made."_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AssetExternalShareRow row(
            detailRowsShare(c.sourceChanged, c.canRevoke), {.primaryActions = c.primary}, detailRowsNow, [] {}, [] {});
        const QStringList texts = detailRowsTexts(row);
        EXPECT_EQ(texts.value(0), u"Link by <i>Dana</i>"_qs);
        // Two labels are always expected, and the match line makes three, so a stray extra label
        // fails too.
        EXPECT_EQ(texts.size(), c.matchLine ? 3 : 2);
        if (c.matchLine)
            EXPECT_EQ(texts.value(2), *c.matchLine);
        // A button that isn't offered is null rather than hidden or disabled.
        EXPECT_EQ(row.shareCurrentVersionButton() != nullptr, c.offersShare);
        EXPECT_EQ(row.revokeButton() != nullptr, c.canRevoke);
        if (row.revokeButton()) {
            // The share's id is part of the object name, so buttons of different rows can be told
            // apart.
            EXPECT_EQ(row.revokeButton()->objectName(), u"asset-share-revoke-s1"_qs);
            EXPECT_EQ(row.revokeButton()->accessibleName(), u"Revoke link by <i>Dana</i>"_qs);
        }
    }
}

TEST_F(AssetDetailListRowsTest, ALinkHandsBackRevokeAndShareAndDisablesThemWhileBusyOrRevoking)
{
    auto &row = shown(new AssetExternalShareRow(
        detailRowsShare(true, true), {.primaryActions = detailRowsWithLink}, detailRowsNow, [this] { ++shares; },
        [this] { ++revokes; }));
    test::saveGrab(page, u"AssetExternalShareRow"_qs);
    ASSERT_NE(row.shareCurrentVersionButton(), nullptr);
    EXPECT_EQ(row.shareCurrentVersionButton()->objectName(), u"asset-share-current-s1"_qs);
    // The click goes by way of the window, so the button has to be visible and laid out, which
    // shown() has seen to.
    test::clickThroughWindow(*row.shareCurrentVersionButton());
    test::clickThroughWindow(*row.revokeButton());
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(revokes, 1);

    // Both buttons stay in the row during work and are disabled, so the pointers are still valid
    // here.
    AssetExternalShareRow busy(
        detailRowsShare(true, true), {.primaryActions = detailRowsWithLink, .isBusy = true, .isRevoking = true},
        detailRowsNow, [] {}, [] {});
    EXPECT_FALSE(busy.shareCurrentVersionButton()->isEnabled());
    EXPECT_FALSE(busy.revokeButton()->isEnabled());
}

// The button is present and named for its app in each case, but only http and https addresses
// enable it. For a file or javascript address it is disabled, and a click must open nothing.
TEST_F(AssetDetailListRowsTest, ACopyOpensOnlyAWebAddress)
{
    const struct
    {
        const char *url;
        bool opens;
    } cases[] = {
        {"https://www.notion.so/page-1", true},
        {"http://intranet.example/page", true},
        {"file:///home/someone/.ssh/id_ed25519", false},
        {"javascript:alert(1)", false},
    };
    test::OpenedLinks links;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        auto &row = shown(new AssetAppExportRow(detailRowsCopy(AssetAppExport::App::notion, QString::fromLatin1(c.url)),
            {}, detailRowsNow, [] {}));
        EXPECT_EQ(row.openButton()->objectName(), u"asset-sent-to-open-e1"_qs);
        EXPECT_EQ(row.openButton()->text(), u"Open in Notion"_qs);
        EXPECT_EQ(row.openButton()->isEnabled(), c.opens);
        // Cleared for each case, so an address opened by an earlier row can't satisfy this one.
        links.opened.clear();
        test::clickThroughWindow(*row.openButton());
        EXPECT_EQ(links.opened, c.opens ? QList{QUrl(QString::fromLatin1(c.url))} : QList<QUrl>{});
        // Removes the row from the page before the next case; otherwise the rows would share its
        // 160 pixels and repeat the same object names.
        delete &row;
    }
}

// In an inspector's width the buttons leave the summary little room: its
// lines wrap and the row grows to show them whole.
TEST_F(AssetDetailListRowsTest, ACopysSummaryIsShownWholeBesideItsButtonsInANarrowRow)
{
    const QList<AssetAction> notionOnly{AssetAction::sendTo(AssetSendDestination::notion)};
    AssetAppExport stale = detailRowsCopy(AssetAppExport::App::notion, u"https://www.notion.so/p"_qs);
    stale.sourceChanged = true;
    // Narrowed before the row is added, so the row is laid out at this width from the start.
    page.resize(240, 160);
    auto &row = shown(new AssetAppExportRow(stale, {.primaryActions = notionOnly}, detailRowsNow, [] {}));
    // Wrapping changes the height the row asks for, so pending layout events are handled before
    // heights are read.
    QApplication::processEvents();
    test::saveGrab(page, u"AssetAppExportRow-narrow"_qs);
    for (const QLabel *label : row.findChildren<QLabel *>()) {
        SCOPED_TRACE(label->text().toStdString());
        // heightForWidth gives the height the wrapped text needs at the width the label really
        // got; a smaller label would cut off lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "its lines are cut";
    }
}

// Sending again is offered when the copy's own app is among the primary actions. With Notion alone
// there, the Notion copy gets the button and the Slack copy doesn't.
TEST_F(AssetDetailListRowsTest, ACopyOffersASendOnlyToItsOwnAppAndStressesAStaleStatus)
{
    using A = AssetAppExport::App;
    const QList<AssetAction> notionOnly{AssetAction::sendTo(AssetSendDestination::notion)};
    AssetAppExport stale = detailRowsCopy(A::notion, u"https://www.notion.so/p"_qs);
    stale.sourceChanged = true;
    auto &row = shown(new AssetAppExportRow(stale, {.primaryActions = notionOnly}, detailRowsNow, [this] { ++sends; }));
    test::saveGrab(page, u"AssetAppExportRow"_qs);
    EXPECT_EQ(detailRowsTexts(row), (QStringList{u"Notion"_qs, u"yesterday \u00B7 by You"_qs, u"Out of date"_qs}));
    const auto *status = row.findChild<QLabel *>(u"asset-sent-to-status-e1"_qs);
    ASSERT_NE(status, nullptr);
    // A stale status is at least demi-bold, and the Slack copy below, which isn't marked stale,
    // stays under that weight.
    EXPECT_GE(status->font().weight(), QFont::DemiBold);
    ASSERT_NE(row.sendCurrentVersionButton(), nullptr);
    EXPECT_EQ(row.sendCurrentVersionButton()->objectName(), u"asset-sent-to-resend-e1"_qs);
    test::clickThroughWindow(*row.sendCurrentVersionButton());
    EXPECT_EQ(sends, 1);

    const AssetAppExportRow slack(detailRowsCopy(A::slack, u"https://slack.com/x"_qs), {.primaryActions = notionOnly},
        detailRowsNow, [] {});
    EXPECT_EQ(slack.sendCurrentVersionButton(), nullptr);
    EXPECT_LT(slack.findChild<QLabel *>(u"asset-sent-to-status-e1"_qs)->font().weight(), QFont::DemiBold);

    const AssetAppExportRow busy(stale, {.primaryActions = notionOnly, .isBusy = true}, detailRowsNow, [] {});
    EXPECT_FALSE(busy.sendCurrentVersionButton()->isEnabled());
    // Being busy holds back a new send, but opening the copy that already exists stays possible.
    EXPECT_TRUE(busy.openButton()->isEnabled());
}
