/*
 * Checks the layout, wording and clicks of the activity cards. Tests that read positions or click
 * put their cards in a CardHost and call layOut() first, because geometry means nothing before
 * that; tests of wording or style call static functions or build bare cards. cardContents(),
 * invite() and alert() supply the data, which a test then changes in the one respect it is about.
 * Several tests also save an image through test::saveGrab, which fails when the window came out
 * blank.
 */
#include "ui/activity/ActivityCard.h"
#include "ui/activity/BudgetAlertCard.h"
#include "ui/activity/WyrleInviteCard.h"

#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/OneLineText.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Fills in the detail, icon and trailing text as well, so a test about a missing part resets it
// and leaves the rest alone.
ActivityCardContents cardContents()
{
    ActivityCardContents contents;
    contents.title = QStringLiteral("Quarterly plan");
    contents.wyrle = QStringLiteral("Garden");
    Wyrle wyrle;
    wyrle.id = QStringLiteral("w1");
    wyrle.name = QStringLiteral("Garden");
    // The name as text and the wyrle behind the icon are separate fields, so the icon can be
    // dropped while the name stays.
    contents.wyrleIcon = wyrle;
    contents.detail = QStringLiteral("Waiting for your answer");
    contents.detailStyle = ActivityCardDetailStyle::ink;
    contents.trailing = QStringLiteral("3:45 PM");
    contents.framed = true;
    return contents;
}

// A card laid out at a width, in a window of the stone background.
struct CardHost
{
    QWidget window;
    // Members are initialised in declaration order, so window has to stay above column, whose
    // initialiser uses it. The window owns the layout and the cards added to it, and they go when
    // the host goes out of scope.
    QVBoxLayout *column = new QVBoxLayout(&window);

    explicit CardHost(int width)
    {
        // The height is only a placeholder; layOut() replaces it once the cards are in place.
        window.resize(width, 10);
        column->setContentsMargins(12, 12, 12, 12);
    }

    void add(QWidget *card) { column->addWidget(card); }

    // Can be called again after a card's contents change, to give the window the height it now
    // needs.
    void layOut()
    {
        // Heights follow the width, as in the page's scroll area.
        const int width = window.width();
        window.resize(width, window.hasHeightForWidth() ? window.heightForWidth(width) : window.sizeHint().height());
        window.show();
        // Lets the pending layout and show events run, so that geometry read afterwards is
        // settled.
        QCoreApplication::processEvents();
    }
};

TEST(ActivityCard, KeepsAnEmptyGlyphColumnAndLinesUpItsTexts)
{
    CardHost host(420);
    auto *withDot = new ActivityCard(new ActivityDot, cardContents());
    auto *without = new ActivityCard(nullptr, cardContents());
    host.add(withDot);
    host.add(without);
    host.layOut();

    // geometry() is relative to the parent widget, so the expected x counts from the card's left
    // edge: 14 + 12 + 12 = 38. The card without a glyph must give the same number as the one with
    // a dot.
    const auto titleX = [](ActivityCard *card) {
        return card->findChild<OneLineText *>(QStringLiteral("activityCardTitle"))->geometry().x();
    };
    EXPECT_EQ(titleX(withDot), titleX(without));
    // 14 of frame padding, the 12-wide glyph column, 12 of spacing.
    EXPECT_EQ(titleX(without), 14 + ActivityCard::glyphColumnWidth + 12);
    // The accessible name joins title, wyrle, detail and trailing text with commas, in that order.
    EXPECT_EQ(without->accessibleName(), QStringLiteral("Quarterly plan, Garden, Waiting for your answer, 3:45 PM"));
    test::saveGrab(host.window, QStringLiteral("ActivityCardGlyphs"));
}

TEST(ActivityCard, CutsTheTitleKeepsTheTrailingAtTheRightAndTheDetailToTwoLines)
{
    CardHost host(320);
    ActivityCardContents contents = cardContents();
    contents.title = QStringLiteral("A very long title that cannot possibly fit on one line of this narrow card");
    contents.detail = QStringLiteral("One line of detail, then another line of detail, then a third line of "
                                     "detail, and a fourth that goes on and on beyond any two lines.");
    auto *card = new ActivityCard(new WaitingMark, contents);
    host.add(card);
    host.layOut();

    const auto *title = card->findChild<OneLineText *>(QStringLiteral("activityCardTitle"));
    const auto *trailing = card->findChild<OneLineText *>(QStringLiteral("activityCardTrailing"));
    const auto *detail = card->findChild<LinkPreviewLineLabel *>(QStringLiteral("activityCardDetail"));
    // A title as tall as its minimum hint is still on one line, so it was cut and not wrapped.
    EXPECT_EQ(title->height(), title->minimumSizeHint().height());
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1: a title ending at
    // pixel 99 and a trailing text starting at 108 leave 108 - 99 - 1 = 8 free pixels, which just
    // passes.
    EXPECT_GE(trailing->geometry().left() - title->geometry().right() - 1, 8);
    // The same inclusive edge: in a card 296 wide, the trailing text's last pixel is 296 - 14 - 1
    // = 281.
    EXPECT_EQ(trailing->geometry().right(), card->width() - 14 - 1);
    const QStringList lines = detail->linesForWidth(detail->width());
    ASSERT_EQ(lines.size(), 2);
    // The ellipsis shows that the second line was cut and that the text did not simply happen to
    // fit.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
    test::saveGrab(host.window, QStringLiteral("ActivityCardLongTexts"));
}

TEST(ActivityCard, DropsTheDetailLineAndTheIconWhenAbsent)
{
    CardHost host(360);
    ActivityCardContents contents = cardContents();
    contents.detail.reset();
    contents.wyrleIcon.reset();
    contents.trailing.reset();
    // Without the frame its 14 pixels of padding go too, so the wyrle name is expected at 12 + 12
    // = 24.
    contents.framed = false;
    auto *card = new ActivityCard(nullptr, contents);
    host.add(card);
    host.layOut();

    // The detail label stays in the card and is only hidden, while the icon widget does not exist
    // at all when there is no wyrle for it.
    EXPECT_TRUE(card->findChild<LinkPreviewLineLabel *>()->isHidden());
    EXPECT_FALSE(card->findChild<QWidget *>(QStringLiteral("WyrleIcon")));
    // The name stands where the icon would be.
    EXPECT_EQ(card->findChild<OneLineText *>(QStringLiteral("activityCardWyrle"))->geometry().x(),
        ActivityCard::glyphColumnWidth + 12);

    // The same card has to gain an icon through setContents(), not only when it is constructed.
    contents.wyrleIcon = cardContents().wyrleIcon;
    card->setContents(contents);
    EXPECT_TRUE(card->findChild<QWidget *>(QStringLiteral("WyrleIcon")));
}

TEST(ActivityCard, InkDiffersFromSecondaryOnlyByWeight)
{
    ActivityCardContents ink = cardContents();
    ActivityCardContents secondary = cardContents();
    secondary.detailStyle = ActivityCardDetailStyle::secondary;
    // These cards need no host: only colour and font are read, and neither depends on a layout.
    ActivityCard inkCard(nullptr, ink);
    ActivityCard secondaryCard(nullptr, secondary);
    const auto *inkDetail = inkCard.findChild<LinkPreviewLineLabel *>();
    const auto *secondaryDetail = secondaryCard.findChild<LinkPreviewLineLabel *>();
    EXPECT_EQ(inkDetail->color(), secondaryDetail->color());
    EXPECT_EQ(inkDetail->color(), StoneColor::textTertiary);
    EXPECT_GT(inkDetail->font().weight(), secondaryDetail->font().weight());
    EXPECT_EQ(inkDetail->font().pixelSize(), secondaryDetail->font().pixelSize());
}

// The wyrle name holds markup on purpose, for the check that the card's label treats it as plain
// text.
ActivityWyrleInvite invite(std::optional<QString> invitedBy, const QString &role)
{
    ActivityWyrleInvite invite;
    invite.id = QStringLiteral("i1");
    invite.wyrleId = QStringLiteral("w1");
    invite.wyrleName = QStringLiteral("Garden <b>club</b>");
    invite.role = role;
    invite.invitedByName = std::move(invitedBy);
    invite.token = QStringLiteral("secret");
    return invite;
}

TEST(WyrleInviteCard, NamesTheInviterAndTheRoleCapitalised)
{
    EXPECT_EQ(WyrleInviteCard::subtitle(invite(QStringLiteral("Ana"), {})), QStringLiteral("Ana invited you"));
    EXPECT_EQ(WyrleInviteCard::subtitle(invite(std::nullopt, {})), QStringLiteral("You've been invited"));
    // An empty inviter name counts as none, but any other name is used untrimmed: " Bo " followed
    // by " invited you" leaves two spaces in the middle.
    EXPECT_EQ(WyrleInviteCard::subtitle(invite(QString(), {})), QStringLiteral("You've been invited"));
    EXPECT_EQ(WyrleInviteCard::subtitle(invite(QStringLiteral(" Bo "), {})), QStringLiteral(" Bo  invited you"));
    EXPECT_EQ(WyrleInviteCard::roleLine(QStringLiteral("ADMIN")), QStringLiteral("Role: Admin"));
    // Each word gets a capital and the rest goes to lower case, as "ADMIN" becomes "Admin". A tab
    // separates words like a space does and is kept as it was.
    EXPECT_EQ(WyrleInviteCard::roleLine(QStringLiteral("team\tlead")), QStringLiteral("Role: Team\tLead"));
}

TEST(WyrleInviteCard, AcceptsOncePerPressAndIgnoresPressesWhileJoining)
{
    int accepted = 0;
    CardHost host(420);
    auto *card = new WyrleInviteCard(invite(QStringLiteral("Ana"), QStringLiteral("member")), false, std::nullopt,
        [&accepted] { ++accepted; });
    host.add(card);
    host.layOut();
    auto *accept = card->findChild<QAbstractButton *>(QStringLiteral("activity-invite-accept"));
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->text(), QStringLiteral("Accept invite"));
    // Outside names stay plain text.
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("inviteWyrleName"))->textFormat(), Qt::PlainText);
    test::saveGrab(host.window, QStringLiteral("WyrleInviteCardIdle"));
    QTest::mouseClick(accept, Qt::LeftButton);
    EXPECT_EQ(accepted, 1);

    // The joining state is set from outside. While it lasts, a press must leave the counter at 1
    // even though the button is still there to click.
    card->setAccepting(true);
    card->setActionError(QStringLiteral("This invitation has expired or was revoked."));
    QCoreApplication::processEvents();
    EXPECT_EQ(accept->text(), QStringLiteral("Joining…"));
    QTest::mouseClick(accept, Qt::LeftButton);
    EXPECT_EQ(accepted, 1);
    auto *error = card->findChild<QLabel *>(QStringLiteral("inviteActionError"));
    EXPECT_FALSE(error->isHidden());
    // The error line has just appeared and needs height, so the window is laid out again before
    // its image is saved.
    host.layOut();
    test::saveGrab(host.window, QStringLiteral("WyrleInviteCardJoiningWithError"));

    card->setAccepting(false);
    card->setActionError(std::nullopt);
    EXPECT_TRUE(error->isHidden());
    // Once joining ends the same button works again, which takes the counter to 2.
    QTest::mouseClick(accept, Qt::LeftButton);
    EXPECT_EQ(accepted, 2);
}

ActivityBudgetAlert alert(const QString &provider, qint64 threshold, double usage, double budget)
{
    ActivityBudgetAlert alert;
    alert.provider = provider;
    alert.thresholdPercentage = threshold;
    alert.usageAtAlert = usage;
    alert.budgetAmount = budget;
    alert.alertSentAt = QStringLiteral("2025-03-12T09:00:00Z");
    return alert;
}

TEST(BudgetAlertCard, TitlesByProviderAndFormatsAmountsInTheCFormat)
{
    const struct
    {
        // Between them the rows cover a known name in mixed and upper case, underscores turned
        // into spaces, and an empty provider, which leaves the title with a leading space. The
        // amounts show two decimals with no digit grouping, and 0.005 rounding up to $0.01.
        ActivityBudgetAlert alert;
        QString title;
        QString subtitle;
    } cases[] = {
        {alert(QStringLiteral("OpenAI"), 80, 42.5, 50), QStringLiteral("OpenAI Budget Alert"),
            QStringLiteral("Threshold of 80% reached ($42.50 / $50.00)")},
        {alert(QStringLiteral("AZURE_OPENAI"), 100, 1234.5, 1000), QStringLiteral("Azure OpenAI Budget Alert"),
            QStringLiteral("Threshold of 100% reached ($1234.50 / $1000.00)")},
        {alert(QStringLiteral("deep_seek"), 50, 0.005, 0.1), QStringLiteral("Deep Seek Budget Alert"),
            QStringLiteral("Threshold of 50% reached ($0.01 / $0.10)")},
        {alert(QString(), 75, 3, 4), QStringLiteral(" Budget Alert"),
            QStringLiteral("Threshold of 75% reached ($3.00 / $4.00)")},
    };
    // The C format whatever the locale.
    const QLocale previous;
    // German writes 42,50 where the C format writes 42.50, so formatting that followed the default
    // locale would fail here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto &c : cases) {
        EXPECT_EQ(BudgetAlertCard::title(c.alert), c.title);
        EXPECT_EQ(BudgetAlertCard::subtitle(c.alert), c.subtitle);
    }
    // The default locale is shared by the whole process, so it is put back for later tests. The
    // loop uses EXPECT and not ASSERT, so a failed row does not return before this line.
    QLocale::setDefault(previous);
}

TEST(BudgetAlertCard, IsOneButtonOverTheWholeCard)
{
    int opened = 0;
    CardHost host(420);
    auto *card = new BudgetAlertCard(alert(QStringLiteral("openai"), 80, 42.5, 50), [&opened] { ++opened; });
    host.add(card);
    host.layOut();
    // One press lands 20 pixels from the right edge and the next 30 from the left, and both have
    // to open the alert.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 20, card->height() / 2));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, card->height() / 2));
    EXPECT_EQ(opened, 2);
    // The provider is given in lower case here and still reads "OpenAI". The accessible name is
    // the title and subtitle joined by a comma.
    EXPECT_EQ(card->accessibleName(),
        QStringLiteral("OpenAI Budget Alert, Threshold of 80% reached ($42.50 / $50.00)"));
    test::saveGrab(host.window, QStringLiteral("BudgetAlertCard"));
}

} // namespace
} // namespace quorell
