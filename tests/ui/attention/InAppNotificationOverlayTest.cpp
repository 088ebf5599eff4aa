/*
 * Drives the overlay that stacks notification cards over a window and checks it by geometry,
 * clicks and grabbed pixels. The fixture owns a window filled by one button. A test calls
 * makeOverlay first, then puts payloads into the store it inherits, and the overlay's banners
 * follow that store. Outcomes are read in three places: the banner list, the store's remaining
 * notifications, and the inherited records of what was sent and fetched.
 */
#include "ui/attention/InAppNotificationOverlay.h"

#include "tests/services/attention/InAppNotificationStoreFixture.h"
#include "ui/attention/InAppNotificationBanner.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// A window whose whole content is one button, under an overlay that moves
// banners at once unless the test asks for the real transition.
class InAppNotificationOverlayTest : public InAppNotificationStoreFixture
{
protected:
    // The size is fixed because later numbers rest on it: a card is 720 - 48 = 672 wide, and
    // points such as (360, 440) must fall below a single card. The button gets its geometry once
    // and has no layout, so resizing the window later would leave it behind.
    InAppNotificationOverlayTest()
    {
        window.resize(720, 480);
        content = new QPushButton(QStringLiteral("Content"), &window);
        content->setGeometry(window.rect());
    }

    // With the default of zero, banners stand in their final place as soon as the store shows
    // them, so tests can measure without waiting. The function returns a reference, which rules
    // out ASSERT here; a window that fails to appear is recorded and the test goes on.
    InAppNotificationOverlay &makeOverlay(std::chrono::milliseconds transition = std::chrono::milliseconds(0))
    {
        overlay = std::make_unique<InAppNotificationOverlay>(store, account, transition, &window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *overlay;
    }

    InAppNotificationPayload shownWith(const QString &title, const QString &body)
    {
        // The title also goes into the id, so calls with different titles make different requests.
        // Title and body are replaced before show(), and the returned payload is the one that was
        // shown.
        InAppNotificationPayload payload = requestBanner(QStringLiteral("t-") + title);
        payload.title = title;
        payload.body = body;
        store->show(payload);
        return payload;
    }

    // The card's rectangle in window coordinates.
    QRect cardInWindow(const InAppNotificationBanner *shown) const
    {
        // cardRect() is in the banner's own coordinates and may be smaller than the banner, so its
        // corner is mapped up to the window. mapTo needs the window to be an ancestor of the
        // banner.
        return QRect(shown->mapTo(&window, shown->cardRect().topLeft()), shown->cardRect().size());
    }

    // A click routed by the window, as a person's would be.
    void clickWindowAt(QPoint position)
    {
        // Sending the click to the QWindow makes Qt choose the widget under the point, so stacking
        // and mouse transparency count. A click sent straight to a widget would skip that choice.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, position);
        pumpEvents();
    }

    // Gives null when no descendant has that name and type; the test for an empty body relies on
    // this.
    template <typename Widget = QWidget>
    static Widget *part(const InAppNotificationBanner *shown, const char *name)
    {
        return shown->findChild<Widget *>(QString::fromUtf8(name));
    }

    QWidget window;
    QPushButton *content = nullptr;
    // Declared after the window, so it is destroyed before the window it was built on.
    std::unique_ptr<InAppNotificationOverlay> overlay;
};

} // namespace

TEST_F(InAppNotificationOverlayTest, WithoutBannersItDrawsNothingAndClicksReachTheContent)
{
    makeOverlay();
    QSignalSpy contentClicks(content, &QPushButton::clicked);
    EXPECT_FALSE(overlay->isVisible());
    clickWindowAt({360, 60});
    EXPECT_EQ(contentClicks.count(), 1);
}

TEST_F(InAppNotificationOverlayTest, BannersStandTwelveApartOldestOnTopAndTheOldestLeavesForAFourth)
{
    makeOverlay();
    for (const char *id : {"t1", "t2", "t3"})
        shown(QString::fromUtf8(id));
    QList<InAppNotificationBanner *> banners = overlay->banners();
    ASSERT_EQ(banners.size(), 3);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(cardInWindow(banners[0]).topLeft(), QPoint(24, 24));
    for (int index = 0; index < 3; ++index) {
        // Banner order must match store order, index by index.
        EXPECT_EQ(banners[index]->notification(), store->notifications()[index]);
        EXPECT_EQ(cardInWindow(banners[index]).width(), 720 - 48);
    }
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A card at 24 that
    // is 60 high has its bottom at 83; with the next top at 96 the gap is 96 - 83 - 1 = 12.
    EXPECT_EQ(cardInWindow(banners[1]).top() - cardInWindow(banners[0]).bottom() - 1, 12);
    EXPECT_EQ(cardInWindow(banners[2]).top() - cardInWindow(banners[1]).bottom() - 1, 12);

    // Kept to show that a surviving card is the same widget moved up from index 2 to index 1, not
    // a new one built for the same notification.
    const InAppNotificationBanner *third = banners[2];
    shown(QStringLiteral("t4"));
    // Lets queued work, such as a deferred deletion, run before the banners under the window are
    // counted.
    pumpEvents();
    banners = overlay->banners();
    ASSERT_EQ(banners.size(), 3);
    EXPECT_EQ(bannerThreadIds({banners[0]->notification(), banners[1]->notification(), banners[2]->notification()}),
        (QList<std::optional<QString>>{QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4")}));
    EXPECT_EQ(banners[1], third);
    EXPECT_EQ(cardInWindow(banners[0]).top(), 24);
    EXPECT_EQ(window.findChildren<InAppNotificationBanner *>().size(), 3) << "the oldest card is gone";
}

TEST_F(InAppNotificationOverlayTest, TitleTakesOneLineAndBodyAtMostTwo)
{
    makeOverlay();
    // The phrase has 56 characters, so twelve make 672. In a card 672 pixels wide, two lines could
    // hold that only at an average of two pixels a character, so both labels have to cut it.
    const QString longText = QStringLiteral("Allow the agent to rewrite every file of the repository ").repeated(12);
    shownWith(QStringLiteral("Review request"), QString());
    shownWith(longText, longText);
    const QList<InAppNotificationBanner *> banners = overlay->banners();
    ASSERT_EQ(banners.size(), 2);

    EXPECT_EQ(part(banners[0], "body"), nullptr) << "an empty body shows no second line";
    const QWidget *title = part(banners[1], "title");
    const QWidget *body = part(banners[1], "body");
    ASSERT_TRUE(title && body);
    EXPECT_EQ(title->height(), title->fontMetrics().lineSpacing());
    EXPECT_EQ(body->height(), 2 * body->fontMetrics().lineSpacing());
    // right() is the last column inside the card: 24 + 672 - 1 = 695.
    EXPECT_LE(cardInWindow(banners[1]).right(), 720 - 24) << "cut, not wider than the window";
    // Cutting is for the eye only: the accessible name keeps the whole title.
    EXPECT_EQ(banners[1]->accessibleName(), QStringLiteral("Notification: ") + longText);
    const QAccessibleInterface *card = QAccessible::queryAccessibleInterface(banners[1]);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->role(), QAccessible::Button);
    EXPECT_EQ(part(banners[1], "dismiss")->accessibleName(), QStringLiteral("Dismiss notification"));
}

TEST_F(InAppNotificationOverlayTest, ButtonsAnswerAndOnlyTheCardItselfTaps)
{
    makeOverlay();
    shown(QStringLiteral("t1"));
    // Index 0 is the new card in each round, because answering or dismissing has emptied the store
    // before the next one is shown.
    QTest::mouseClick(part<QAbstractButton>(overlay->banners()[0], "deny"), Qt::LeftButton);
    pumpEvents();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].request.action, NotificationRequestAction::deny);
    // A fetch is the trace a tap leaves, so an empty list shows that the button's click did not
    // also count as a click on the card.
    EXPECT_TRUE(fetches.isEmpty()) << "no tap";
    EXPECT_TRUE(store->notifications().isEmpty());

    shown(QStringLiteral("t2"));
    QTest::mouseClick(part<QAbstractButton>(overlay->banners()[0], "approve"), Qt::LeftButton);
    pumpEvents();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].request.action, NotificationRequestAction::approve);

    shown(QStringLiteral("t3"));
    QTest::mouseClick(part<QAbstractButton>(overlay->banners()[0], "dismiss"), Qt::LeftButton);
    pumpEvents();
    EXPECT_TRUE(store->notifications().isEmpty());
    // Still two from the earlier answers: dismissing sends no request.
    EXPECT_EQ(sent.size(), 2);
    EXPECT_TRUE(fetches.isEmpty());

    // The empty middle of the card, and then its title.
    shown(QStringLiteral("t4"));
    clickWindowAt(cardInWindow(overlay->banners()[0]).center());
    EXPECT_EQ(fetches, QList<Pair>{Pair(QStringLiteral("t4"), QStringLiteral("user-a"))});
    shown(QStringLiteral("t5"));
    // The title is a child widget lying over the card, so this click shows that a press on it
    // still reaches the card as a tap.
    const QWidget *title = part(overlay->banners()[0], "title");
    clickWindowAt(title->mapTo(&window, title->rect().center()));
    EXPECT_EQ(fetches.size(), 2);
    EXPECT_TRUE(store->notifications().isEmpty());
}

TEST_F(InAppNotificationOverlayTest, ClicksBesideTheBannersReachTheContentAndLaterWidgetsStayBelow)
{
    makeOverlay();
    shown(QStringLiteral("t1"));
    // Qt puts a new child on top of its siblings, so this widget would cover the cards unless the
    // overlay kept itself above. It has to be shown, because childAt skips hidden widgets.
    QWidget *later = new QWidget(&window);
    later->setGeometry(window.rect());
    later->show();
    const QRect card = cardInWindow(overlay->banners()[0]);
    const QWidget *hit = window.childAt(card.center());
    EXPECT_TRUE(hit == overlay->banners()[0] || overlay->banners()[0]->isAncestorOf(hit));

    // It fills the window and would take the clicks meant for the content.
    delete later;
    QSignalSpy contentClicks(content, &QPushButton::clicked);
    clickWindowAt({360, 440});
    // x = 8 lies in the 24 pixel margin at the card's own height, so this point tests the strip
    // beside the card, not just the space below it.
    clickWindowAt({8, card.center().y()});
    EXPECT_EQ(contentClicks.count(), 2);
    EXPECT_EQ(store->notifications().size(), 1);
}

TEST_F(InAppNotificationOverlayTest, BannersSlideInAndLeaveWithoutTakingClicks)
{
    makeOverlay(InAppNotificationOverlay::standardTransition);
    const InAppNotificationPayload payload = shown(QStringLiteral("t1"));
    InAppNotificationBanner *entering = overlay->banners()[0];
    // No events are pumped between showing and measuring, so this is the starting position of the
    // slide.
    EXPECT_LT(entering->geometry().bottom(), 24) << "it starts above its place";

    // The list drops the banner at once while the widget itself is still there to slide out. The
    // pointer is read again before any event runs.
    store->dismiss(payload.id);
    EXPECT_TRUE(overlay->banners().isEmpty());
    EXPECT_TRUE(entering->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The banners are the signed-in session's: they go with it, none show
// while signed out, and the next session's store shows its own.
TEST_F(InAppNotificationOverlayTest, TheBannersGoWithTheirSessionAndTheNextShowsItsOwn)
{
    makeOverlay();
    shown(QStringLiteral("t1"));
    ASSERT_EQ(overlay->banners().size(), 1);

    // The overlay is not rebuilt in this test: one object has to follow the account through
    // sign-out and into the next session.
    signInAs(std::nullopt);
    EXPECT_TRUE(overlay->banners().isEmpty());
    signInAs(QStringLiteral("user-b"));
    EXPECT_TRUE(overlay->banners().isEmpty());
    shown(QStringLiteral("t2"));
    const QList<InAppNotificationBanner *> banners = overlay->banners();
    ASSERT_EQ(banners.size(), 1);
    EXPECT_EQ(banners[0]->notification().threadId, QStringLiteral("t2"));
}

TEST_F(InAppNotificationOverlayTest, AGrabShowsTheCards)
{
    makeOverlay();
    shownWith(QStringLiteral("Claude wants to run a command"), QStringLiteral("npm run migrate -- --env=staging"));
    shownWith(QStringLiteral("Review request"), QString());
    const QImage image = window.grab().toImage();
    // A grab is in device pixels while widget geometry is logical, so each coordinate below is
    // multiplied by the ratio. At a ratio of 2 the image is 1440 by 960 and (360, 400) is read at
    // (720, 800).
    ASSERT_EQ(image.size(), window.size() * window.devicePixelRatio());
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("grabs"));
    // QImage::save does not create folders, so the path must exist first.
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("in-app-notification-overlay.png"))));

    const QRect card = cardInWindow(overlay->banners()[0]);
    // The card's centre has to fall on bare fill; text drawn across it would change the colour
    // read here.
    const QColor surface = image.pixelColor(card.center() * window.devicePixelRatio());
    EXPECT_EQ(surface, QColor(0xF0EBE2)) << "the card's fill, light appearance";
    EXPECT_NE(image.pixelColor(QPoint(360, 400) * window.devicePixelRatio()), surface);
    const QWidget *title = part(overlay->banners()[0], "title");
    const QRect titleArea(title->mapTo(&window, QPoint(0, 0)) * window.devicePixelRatio(),
        title->size() * window.devicePixelRatio());
    // Counts dark pixels, each true comparison adding 1. The fill's lightness is (240 + 226) / 2 =
    // 233, far above the limit of 100, so background is not counted. The threshold of 50 is low
    // enough not to depend on the exact font.
    int inked = 0;
    for (int y = titleArea.top(); y <= titleArea.bottom(); ++y) {
        for (int x = titleArea.left(); x <= titleArea.right(); ++x)
            inked += image.pixelColor(x, y).lightness() < 100;
    }
    EXPECT_GT(inked, 50) << "the title is drawn";
}
