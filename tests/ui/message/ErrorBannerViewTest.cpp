/*
 * Checks the error banner's close button, text wrapping and painting. Each test places a banner by
 * hand at a fixed width in a plain window, then reads either the geometry of its child widgets or
 * pixels from a grab of the window. The banner sits at the window's origin, so its card rectangle
 * can be used directly as window coordinates.
 */
#include "ui/message/ErrorBannerView.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

constexpr int kErrorBannerTestWidth = 360;

// A banner laid out at a fixed width, at the height it asks for, on a
// window of the given appearance.
class ErrorBannerViewTest : public ::testing::Test
{
protected:
    // Sets the scheme before the banner is built and returns it once the window is exposed. An
    // empty onClose gives a banner without a close button. The window owns the banner, and one
    // placed later lies on top of earlier ones.
    ErrorBannerView &place(const QString &message, std::function<void()> onClose, ColorScheme scheme)
    {
        appTheme.setScheme(scheme);
        window.setAutoFillBackground(true);
        auto *banner = new ErrorBannerView(message, std::move(onClose), &window);
        const int height = banner->heightForWidth(kErrorBannerTestWidth);
        // heightForWidth() is -1 for a widget whose height does not depend on its width; the size
        // hint is used then.
        banner->setGeometry(0, 0, kErrorBannerTestWidth, height > 0 ? height : banner->sizeHint().height());
        banner->show();
        // The 8 extra pixels leave a strip of window below the banner.
        window.resize(banner->size() + QSize(0, 8));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *banner;
    }

    // Declared before the window, so the theme outlives the widgets.
    test::AppTheme appTheme;
    QWidget window;
};

TEST_F(ErrorBannerViewTest, TheCloseButtonIsThereOnlyWithAnActionAndCallsItAtEachPress)
{
    ErrorBannerView &plain = place(QStringLiteral("No close"), {}, ColorScheme::light);
    EXPECT_EQ(plain.findChild<QToolButton *>(QStringLiteral("close")), nullptr);
    // Without a button the message reaches the trailing padding.
    const QLabel *message = plain.findChild<QLabel *>(QStringLiteral("message"));
    // QRect::right() is the last pixel inside on both sides of the comparison, so the difference
    // is exactly the padding of 12.
    EXPECT_EQ(message->geometry().right(), plain.cardRect().right() - 12);

    int closes = 0;
    ErrorBannerView &closable = place(
        QStringLiteral("Close me"), [&closes] { ++closes; }, ColorScheme::light);
    auto *close = closable.findChild<QToolButton *>(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closes, 2);
    // Pressing the button only runs the action; the banner does not hide itself, so removing it is
    // up to its owner.
    EXPECT_TRUE(closable.isVisible());
}

TEST_F(ErrorBannerViewTest, ALongMessageWrapsWhollyWithTheSymbolAtItsTop)
{
    const QString text =
        QStringLiteral("Local tools: the relay refused the connection because the agent is linked "
                       "to another user. Sign out and sign in again, then try once more. <b>not bold</b>");
    ErrorBannerView &banner = place(
        text, [] {}, ColorScheme::light);
    const auto *message = banner.findChild<QLabel *>(QStringLiteral("message"));
    const auto *symbol = banner.findChild<QLabel *>(QStringLiteral("symbol"));
    EXPECT_EQ(message->text(), text);
    // text() returns the tags under any format, so this check is the one that shows they are not
    // read as markup.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    const int needed = message->heightForWidth(message->width());
    // More than two line heights proves that the text really wrapped; the height check below then
    // proves that no line is cut off.
    EXPECT_GT(needed, 2 * message->fontMetrics().lineSpacing());
    EXPECT_GE(message->height(), needed);
    EXPECT_LE(message->geometry().bottom(), banner.cardRect().bottom() - 8);
    EXPECT_NEAR(symbol->geometry().top(), message->geometry().top(), 1);
    test::grabAndSave(window, QStringLiteral("ErrorBannerViewLong"));
}

TEST_F(ErrorBannerViewTest, AnEmptyMessageStillDrawsTheCardBorderAndShadowInBothAppearances)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        ErrorBannerView &banner = place(QString(), {}, scheme);
        const QImage image = test::grabAndSave(window,
            scheme == ColorScheme::dark ? QStringLiteral("ErrorBannerViewEmptyDark")
                                        : QStringLiteral("ErrorBannerViewEmptyLight"));
        const QRect card = banner.cardRect();
        const int middle = card.center().x();
        // The card's top row is its border, hence the error colour; its centre shows the plain
        // surface, as there is no text to cover it.
        EXPECT_TRUE(test::nearColor(image.pixelColor(middle, card.top()), stoneColor(StoneColor::error, scheme), 40));
        EXPECT_TRUE(
            test::nearColor(image.pixelColor(middle, card.center().y()), stoneColor(StoneColor::surface, scheme), 6));
        // Below the card, the shadow darkens the window.
        const QColor background = stoneColor(StoneColor::background, scheme);
        const QColor shadow = image.pixelColor(middle, card.bottom() + 4);
        EXPECT_LT(shadow.lightness(), background.lightness());
        // Takes the banner out of the window before the next scheme is tried, so that only one is
        // present in each grab. Qt detaches a deleted child from its parent.
        delete &banner;
    }
}

} // namespace
} // namespace quorell
