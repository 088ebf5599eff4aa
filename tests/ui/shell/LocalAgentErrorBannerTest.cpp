/*
 * Checks how a local tools error becomes a text and how that text is shown over a window. A plain
 * function first decides whether there is anything to show, and the overlay then gets its text
 * through setText. The fixture fills the window with a button under the overlay, so a click that
 * passes through is counted there. A close click comes out as closeRequested, and the banner
 * leaves only when the owner answers with an empty optional.
 */
#include "ui/shell/LocalAgentErrorBanner.h"

#include "localagent/LocalAgentErrorBannerText.h"
#include "tests/ui/SavedGrab.h"
#include "ui/message/ErrorBannerView.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Only a visible flag together with a non-empty message gives a text. An empty string counts as no
// message.
TEST(LocalAgentErrorBannerText, ShowsOnlyAVisibleNonEmptyMessage)
{
    const QString boom = QStringLiteral("relay closed");
    const struct
    {
        bool visible;
        std::optional<QString> message;
        bool shown;
    } cases[] = {
        {true, boom, true},
        {false, boom, false},
        {true, std::nullopt, false},
        {true, QString(), false},
        {false, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.value_or(QStringLiteral("<none>")).toStdString() + (c.visible ? " visible" : " hidden"));
        EXPECT_EQ(localAgentErrorBannerText(c.visible, c.message).has_value(), c.shown);
    }
    // The percent signs belong to the message and have to come through unchanged, not be taken for
    // places to fill in.
    EXPECT_EQ(localAgentErrorBannerText(true, QStringLiteral("%2 port 50%")),
        QStringLiteral("Local tools: %2 port 50%. Toggle the setting in Settings → Local Code & Files to retry, or "
                       "sign out and sign in again if the agent is linked to another user or your session expired."));
}

// A window whose whole content is one button, under the banner.
class LocalAgentErrorBannerTest : public ::testing::Test
{
protected:
    LocalAgentErrorBannerTest()
    {
        window.resize(640, 400);
        content = new QPushButton(QStringLiteral("Content"), &window);
        content->setGeometry(window.rect());
        // Made after the button, so it is stacked above it.
        overlay = new LocalAgentErrorBanner(&window);
        window.show();
        // A constructor cannot use the ASSERT macros, which return from the function.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Sent to the window, not to a widget, so Qt picks the receiver by position as it does for a
    // real click.
    void clickWindowAt(QPoint position) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, position); }

    QWidget window;
    QPushButton *content;
    LocalAgentErrorBanner *overlay;
};

TEST_F(LocalAgentErrorBannerTest, ShowsTheTextPaddedAtTheTopAndLetsOtherClicksThrough)
{
    QSignalSpy contentClicks(content, &QPushButton::clicked);
    EXPECT_FALSE(overlay->isVisible());
    clickWindowAt({320, 30});
    EXPECT_EQ(contentClicks.size(), 1);

    const QString text = *localAgentErrorBannerText(true, QStringLiteral("the relay refused the connection"));
    overlay->setText(text);
    ASSERT_NE(overlay->banner(), nullptr);
    EXPECT_EQ(overlay->banner()->message(), text);
    const QRect card = overlay->banner()->cardRect().translated(overlay->banner()->pos());
    EXPECT_EQ(card.topLeft(), QPoint(16, 16));
    // QRect::right() is the last pixel inside, so with a width of 640 the 16 pixel margin ends at
    // 623.
    EXPECT_EQ(card.right(), window.width() - 1 - 16);
    test::grabAndSave(window, QStringLiteral("LocalAgentErrorBanner"));

    clickWindowAt(card.center());
    clickWindowAt({320, card.bottom() + 40});
    // One click from before the banner and one from below the card; the click on the card adds
    // none.
    EXPECT_EQ(contentClicks.size(), 2);

    // A widget added to the content later stays under the banner.
    auto *later = new QWidget(&window);
    later->setGeometry(window.rect());
    later->show();
    EXPECT_TRUE(overlay->isAncestorOf(window.childAt(card.center())));
}

TEST_F(LocalAgentErrorBannerTest, CloseAsksTheOwnerWhoseAnswerRemovesTheBanner)
{
    overlay->setText(QStringLiteral("Local tools: failed."));
    int closes = 0;
    // The owner hides the banner from inside the close button's click.
    QObject::connect(overlay, &LocalAgentErrorBanner::closeRequested, overlay, [this, &closes] {
        ++closes;
        overlay->setText(std::nullopt);
    });
    auto *close = overlay->banner()->findChild<QToolButton *>(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // Delivers pending deletes, so the search for leftover banner views below finds only live
    // ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(overlay->banner(), nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(overlay->findChildren<ErrorBannerView *>().isEmpty());

    // The flag set again brings it back.
    overlay->setText(QStringLiteral("Local tools: failed again."));
    EXPECT_TRUE(overlay->banner()->isVisible());
}

} // namespace
} // namespace quorell
