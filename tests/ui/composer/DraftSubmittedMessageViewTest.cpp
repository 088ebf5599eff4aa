/*
 * Shows a first message while its thread is being created and checks the bubble, the waiting line,
 * the scroll position and what is seen behind the view. place() builds the view from the fixture's
 * services, shows it at a given size and pumps events, so that layout is settled before a test
 * reads it. Setting isCreatingThread to false through setInputs takes the waiting line away and
 * leaves the view in place. One test builds its own window instead, because it needs a background
 * behind the view.
 */
#include "ui/composer/DraftSubmittedMessageView.h"

#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/message/MessageBubbleTestServices.h"
#include "ui/design/Panel.h"
#include "ui/design/StonePalette.h"
#include "ui/timeline/LocalWaitIndicator.h"

#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

class DraftSubmittedMessageViewTest : public ::testing::Test
{
protected:
    DraftSubmittedMessageView &place(DraftSubmittedMessageViewInputs inputs, QSize size)
    {
        // A second call would destroy the view made by the first, so a reference returned earlier
        // must not be used after it.
        view = std::make_unique<DraftSubmittedMessageView>(services(), inputs);
        // The view paints no background itself; filling it here gives the saved images one.
        view->setAutoFillBackground(true);
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        test::pumpEvents();
        return *view;
    }

    DraftSubmittedMessageView::Services services()
    {
        return {.bubble = {.openDeepLink = {}, .services = bubbles.services()},
            .clock = bubbles.clock,
            .announcer = announcer};
    }

    LocalWaitIndicator *sending() const
    {
        return view->findChild<LocalWaitIndicator *>(QStringLiteral("draft-submitted-sending"));
    }

    test::AppTheme appTheme;
    test::MessageBubbleTestServices bubbles;
    test::RecordingAnnouncer announcer;
    // Declared last so that it is destroyed first, while the theme, the services and the announcer
    // it was built with still exist.
    std::unique_ptr<DraftSubmittedMessageView> view;
};

TEST(DraftSubmittedMessageViewMessage, CarriesTheTextAloneAsThePersonsMessage)
{
    const MessageBubbleViewModel message = DraftSubmittedMessageView::submittedMessage(QStringLiteral("Plan it"));
    // Only five fields are set on a default message, so the comparison also proves that the others
    // were left at their defaults.
    MessageBubbleViewModel expected;
    expected.id = QStringLiteral("message:draft-submission");
    expected.messageId = QStringLiteral("draft-submission");
    expected.role = QStringLiteral("user");
    expected.content = QStringLiteral("Plan it");
    expected.origin.edit().authorType = QStringLiteral("user");
    EXPECT_EQ(message, expected);
    // The message is shown before its thread exists, so it has no thread to name.
    EXPECT_TRUE(message.threadId.isEmpty());
    EXPECT_EQ(RichMessageBubble::formOf(message), RichMessageBubble::Form::person);
}

TEST_F(DraftSubmittedMessageViewTest, ShowsTheBubbleAndSendingWhileTheThreadIsCreated)
{
    DraftSubmittedMessageView &shown =
        place({.text = QStringLiteral("Plan the launch for Friday"), .isCreatingThread = true}, QSize(900, 300));
    EXPECT_EQ(shown.bubble().inputs().message.content, QStringLiteral("Plan the launch for Friday"));
    EXPECT_TRUE(shown.bubble().inputs().isRetryEnabled);
    EXPECT_FALSE(shown.bubble().inputs().onReply);
    ASSERT_TRUE(sending());
    EXPECT_TRUE(sending()->isVisibleTo(view.get()));
    EXPECT_EQ(sending()->text(), QStringLiteral("Sending…"));
    // On a wide window the content keeps within the 680 column, centred.
    const QRect column(shown.bubble().mapTo(view.get(), QPoint(0, 0)), shown.bubble().size());
    EXPECT_LE(column.width(), 680 + 1);
    // Two pixels either way are allowed for rounding: in a viewport 900 wide the centre may lie
    // from 448 to 452.
    EXPECT_NEAR(column.center().x(), view->viewport()->width() / 2, 2);
    test::grabAndSave(*view, QStringLiteral("DraftSubmittedMessageView-sending"));

    shown.setInputs({.text = QStringLiteral("Plan the launch for Friday"), .isCreatingThread = false});
    EXPECT_FALSE(sending()->isVisibleTo(view.get()));
    test::grabAndSave(*view, QStringLiteral("DraftSubmittedMessageView-failed"));
}

// Above a short message the screen behind shows through: the view draws no
// fill of its own.
TEST_F(DraftSubmittedMessageViewTest, LetsTheScreenBehindShowAboveAShortMessage)
{
    // place() is not used here, because it turns on background filling and that would cover the
    // surface this test looks for.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *shown =
        new DraftSubmittedMessageView(services(), {.text = QStringLiteral("Plan it"), .isCreatingThread = false});
    layout->addWidget(new Panel(shown, 0, 0));
    window.resize(600, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::pumpEvents();
    const QImage image = test::grabAndSave(window, QStringLiteral("DraftSubmittedMessageView-on-surface"));
    const QPoint above = shown->mapTo(&window, QPoint(12, 12));
    // The colour is taken from the light scheme by name, so the test holds only while the window
    // is drawn in that scheme.
    EXPECT_TRUE(test::nearColor(image.pixelColor(above), stoneColor(StoneColor::surface, ColorScheme::light)))
        << image.pixelColor(above).name().toStdString();
}

TEST_F(DraftSubmittedMessageViewTest, ALongTextOpensScrolledToItsEnd)
{
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("Line %1 of the first message").arg(i);
    place({.text = lines.join(QLatin1Char('\n')), .isCreatingThread = true}, QSize(520, 240));
    // The scroll range is 0 until the sixty lines have been laid out. Without this wait, value and
    // maximum could both be 0 and the check below would pass without a scroll.
    ASSERT_TRUE(test::pumpUntil([this] { return view->verticalScrollBar()->maximum() > 0; }));
    // The range can grow before the view has moved to its end, so events are handled once more
    // before the value is read.
    test::pumpEvents();
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    // The waiting line is mapped to the viewport, not to the scrolled content, so the rectangle
    // tells whether it lies wholly within what a person sees.
    const QRect wait(sending()->mapTo(view->viewport(), QPoint(0, 0)), sending()->size());
    EXPECT_TRUE(view->viewport()->rect().contains(wait)) << "the wait line is in view";
    test::grabAndSave(*view, QStringLiteral("DraftSubmittedMessageView-long"));
}

} // namespace
} // namespace quorell
