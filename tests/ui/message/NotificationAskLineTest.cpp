/*
 * Shows notification ask lines in a real window and checks them against the push service they
 * mirror. A test sets or withdraws an offer on the service; the lines show or hide their card and
 * report themselves as on screen, which the service's count reflects. Presses on the buttons go
 * the other way, through the line to the service, and are read back from the stored "not now"
 * date, the recorded analytics events and the fake notification center. Time comes from the
 * fixture's clock, so stored dates can be compared exactly.
 */
#include "ui/message/NotificationAskLine.h"

#include "platform/push/InProcessRemotePush.h"
#include "services/notifications/PushNotificationService.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/services/notifications/QuietPush.h"
#include "tests/support/Async.h"
#include "tests/support/FakeNotificationCenter.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// The window is set back to this width after each adjustSize(), so texts of different length are
// laid out in the same space.
constexpr int kNotificationAskTestWidth = 520;

// Lines in a shown window, over a push service whose offer the test sets.
class NotificationAskLineTest : public AnalyticsTest
{
protected:
    // Shows the window before any line exists, so a line added later is on screen as soon as it is
    // shown and has an offer. The stretch stays last in the column and takes the spare height.
    NotificationAskLineTest()
    {
        account = QStringLiteral("user-a");
        window.setAutoFillBackground(true);
        window.resize(kNotificationAskTestWidth, 200);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Runs while all members are still alive, so a line being deleted can still reach the push
    // service. Only direct children are collected because addLine() gives each line the window as
    // its parent.
    ~NotificationAskLineTest() override
    {
        // Lines first: they leave through the service.
        window.hide();
        qDeleteAll(window.findChildren<NotificationAskLine *>(Qt::FindDirectChildrenOnly));
    }

    // Inserts before the closing stretch: with only the stretch in the column the index is 0, with
    // one line already there it is 1. Events are processed so that the line is laid out and shown
    // before the caller looks at it.
    NotificationAskLine &addLine()
    {
        auto *line = new NotificationAskLine(
            {.push = push, .defaults = defaults, .clock = clock, .entryPoint = AnalyticsEntryPoint::inlineContent},
            &window);
        column->insertWidget(column->count() - 1, line);
        line->show();
        QCoreApplication::processEvents();
        return *line;
    }

    // Replaces whatever offer the service holds. Withdrawing one is done by passing std::nullopt
    // to setOffer() directly.
    void offer(const QString &agentName) { push.setOffer(PushNotificationService::Offer{agentName}); }

    static QWidget *card(NotificationAskLine &line) { return line.findChild<QWidget *>(QStringLiteral("card")); }
    // Looks up by object name and gives null for a name that is not there, so the name must match
    // the one the line sets.
    static QAbstractButton *button(NotificationAskLine &line, const char *name)
    {
        return line.findChild<QAbstractButton *>(QString::fromUtf8(name));
    }

    // Reads the same defaults the service was given, so it sees what was stored and not a value
    // kept by the line.
    std::optional<QDateTime> notNowDate() const { return PushNotificationService::askNotNowDate(defaults); }

    // Order matters here: the push service is built from the members above it, so they must be
    // constructed earlier and destroyed later. The window follows the service and goes before it.
    FakeUserDefaults defaults;
    RecordingAnnouncer announcer;
    FakeNotificationCenter center;
    InProcessRemotePush remotePush;
    QuietPush quiet{clock};
    PushNotificationService push{
        quiet.dependencies(clock, defaults, announcer, service(), center, remotePush, activity)};
    test::AppTheme appTheme;
    QWidget window;
    // Owned by the window, which is its parent.
    QVBoxLayout *column = new QVBoxLayout(&window);
};

} // namespace

TEST_F(NotificationAskLineTest, MirrorsTheOfferAndCountsItselfWhileOnScreen)
{
    NotificationAskLine &first = addLine();
    EXPECT_FALSE(card(first)->isVisible());
    EXPECT_EQ(first.sizeHint().height(), 0) << "no offer, no space";
    EXPECT_EQ(push.linesOnScreen(), 0) << "nothing shown, nothing counted";

    // The line was added before the offer existed, so the card appearing now shows that the line
    // follows later changes.
    offer(QStringLiteral("Ada"));
    EXPECT_TRUE(card(first)->isVisible());
    EXPECT_EQ(first.findChild<QLabel *>(QStringLiteral("text"))->text(),
        QStringLiteral("Get a notification when Ada finishes?"));
    EXPECT_EQ(push.linesOnScreen(), 1);

    // Added while the offer is already showing, so it must pick up the current offer by itself and
    // raise the count from 1 to 2.
    NotificationAskLine &second = addLine();
    EXPECT_EQ(push.linesOnScreen(), 2);
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Get a notification when Ada finishes?")})
        << "announced once for both lines";

    delete &second;
    EXPECT_EQ(push.linesOnScreen(), 1) << "a line deleted while shown leaves the count";

    // Hiding the window leaves the offer in place; only the visibility of the line changes, and
    // the count has to follow it down to 0 and back to 1.
    window.hide();
    EXPECT_EQ(push.linesOnScreen(), 0) << "leaving the screen with its window";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(push.linesOnScreen(), 1);

    // Withdrawn by the service: the line goes, and the offer can expire.
    push.setOffer(std::nullopt);
    EXPECT_FALSE(card(first)->isVisible());
    EXPECT_EQ(push.linesOnScreen(), 0);
}

TEST_F(NotificationAskLineTest, NotNowStoresTheDateOfEachPressWhileAnOfferShows)
{
    NotificationAskLine &line = addLine();
    offer(QStringLiteral("Ada"));
    // Taken before the click; the clock moves only when the test advances it, so the stored date
    // must be equal, not merely close.
    const QDateTime firstPress = clock.now();
    QTest::mouseClick(button(line, "notNow"), Qt::LeftButton);
    EXPECT_EQ(notNowDate(), firstPress);
    EXPECT_FALSE(push.offer());
    EXPECT_FALSE(card(line)->isVisible());

    // Pressed once the offer has gone: nothing is stored.
    clock.advance(1h);
    // The card is hidden by now, so the model is called directly. The clock has moved an hour, so
    // a date stored by mistake would differ from the first press.
    line.model().notNow();
    EXPECT_EQ(notNowDate(), firstPress);

    // A later offer's "Not now" replaces the date.
    offer(QStringLiteral("Grace"));
    // Still an hour after the first press, so equality with the current time proves the older date
    // was overwritten.
    QTest::mouseClick(button(line, "notNow"), Qt::LeftButton);
    EXPECT_EQ(notNowDate(), clock.now());
    EXPECT_TRUE(client.named(QStringLiteral("action_intent")).isEmpty()) << "declining is no attempt";
}

TEST_F(NotificationAskLineTest, TurnOnHandsTheEntryPointToTheService)
{
    NotificationAskLine &line = addLine();
    offer(QStringLiteral("Ada"));
    QTest::mouseClick(button(line, "turnOn"), Qt::LeftButton);
    EXPECT_FALSE(card(line)->isVisible()) << "the service clears the offer";
    const auto intent = client.last(QStringLiteral("action_intent"));
    EXPECT_EQ(text(intent[QStringLiteral("action")]), QStringLiteral("notifications_on"));
    EXPECT_EQ(text(intent[QStringLiteral("entry_point")]), QStringLiteral("inline"));
    // Accepting must not leave the mark of a refusal.
    EXPECT_FALSE(notNowDate());
    // The permission request reaches the center asynchronously, so the test pumps events until
    // exactly one has been counted.
    ASSERT_TRUE(pumpUntil([this] { return center.requests == 1; }));
}

TEST_F(NotificationAskLineTest, ALongNameWrapsAndIsNeverCut)
{
    NotificationAskLine &line = addLine();
    offer(QStringLiteral("Ada"));
    // adjustSize() may change the width as well as the height, so the width is put back and just
    // the height is kept.
    window.adjustSize();
    window.resize(kNotificationAskTestWidth, window.height());
    QCoreApplication::processEvents();
    grabAndSave(line, QStringLiteral("NotificationAskLine"));
    // Height with a short name, the baseline the long name has to exceed.
    const int oneLine = line.height();

    // Long enough to need more than one line at the test width, and with tags in it: as plain text
    // they are shown literally and not read as formatting.
    offer(QStringLiteral("The research assistant of the quarterly planning wyrle, <b>with</b> a very long name"));
    window.adjustSize();
    window.resize(kNotificationAskTestWidth, window.height());
    QCoreApplication::processEvents();
    const QImage image = grabAndSave(line, QStringLiteral("NotificationAskLineLongName"));

    const auto *label = line.findChild<QLabel *>(QStringLiteral("text"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_GT(line.height(), oneLine);
    // heightForWidth() is the height the wrapped text needs at the label's present width; a
    // smaller label would cut off its last line.
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line of the text fits";
    EXPECT_EQ(push.linesOnScreen(), 1) << "a new offer updates the shown line in place";

    // The card's surface, inside its rounded corner.
    EXPECT_TRUE(nearColor(image.pixelColor(6, line.height() / 2), stoneColor(StoneColor::surface, ColorScheme::light)));
}
