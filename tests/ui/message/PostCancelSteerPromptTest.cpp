/*
 * Places the prompt in a window with callbacks that only record, then checks its two answers and
 * its entrance. Presses go through the real buttons and are read from the recorded ids and the
 * dismiss count. The entrance is steered by setting the animation's time by hand, so positions and
 * opacity can be read at the start, halfway and at the end without waiting.
 */
#include "ui/message/PostCancelSteerPrompt.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/RisingHost.h"
#include "ui/design/StonePalette.h"

#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;

// A host that keeps the bar after each answer, counting what it was told.
class PostCancelSteerPromptTest : public ::testing::Test
{
protected:
    // Can be called again in the same test: the layout is made on the first call only, and a new
    // prompt joins it. The window keeps its width of 420 and takes its height from the contents.
    // The callbacks write to the fixture's members, which outlive the prompt's use in the test.
    PostCancelSteerPrompt &place(const QString &turnId)
    {
        window.setAutoFillBackground(true);
        if (!window.layout())
            new QVBoxLayout(&window);
        auto *prompt = new PostCancelSteerPrompt(
            turnId, [this](const QString &id) { steered.append(id); }, [this] { ++dismissed; });
        window.layout()->addWidget(prompt);
        window.resize(420, window.sizeHint().height());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A widget added to a shown window shows on the next pass.
        QCoreApplication::processEvents();
        return *prompt;
    }

    static QAbstractButton *button(const PostCancelSteerPrompt &prompt, const char *name)
    {
        return prompt.findChild<QAbstractButton *>(QString::fromLatin1(name));
    }

    // Jumps to the last moment of the animation, which puts the content in its final place at
    // once.
    static void finishRising(PostCancelSteerPrompt &prompt)
    {
        prompt.rise().animation()->setCurrentTime(prompt.rise().animation()->duration());
    }

    test::AppTheme appTheme;
    QWidget window;
    QStringList steered;
    int dismissed = 0;
};

TEST_F(PostCancelSteerPromptTest, EachPressCallsItsOwnActionOnceAndTheBarStays)
{
    // The rise is finished first, so the buttons are at rest and fully shown when they are
    // clicked.
    PostCancelSteerPrompt &prompt = place(u"turn-7"_s);
    finishRising(prompt);

    QTest::mouseClick(button(prompt, "steer-prompt-steer"), Qt::LeftButton);
    EXPECT_EQ(steered, QStringList{u"turn-7"_s});
    EXPECT_EQ(dismissed, 0);

    QTest::mouseClick(button(prompt, "steer-prompt-dismiss"), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(steered.size(), 1);

    // Kept by the host: still fully shown, and each press counts again.
    EXPECT_TRUE(prompt.isVisible());
    // The opacity effect exists only during the entrance; its absence means the answers did not
    // start a new fade.
    EXPECT_EQ(prompt.rise().content()->graphicsEffect(), nullptr);
    QTest::mouseClick(button(prompt, "steer-prompt-steer"), Qt::LeftButton);
    QTest::mouseClick(button(prompt, "steer-prompt-dismiss"), Qt::LeftButton);
    // The same id twice: the prompt passes on the turn it was made for at every press.
    EXPECT_EQ(steered, (QStringList{u"turn-7"_s, u"turn-7"_s}));
    EXPECT_EQ(dismissed, 2);
    test::saveGrab(window, u"PostCancelSteerPrompt"_s);
}

TEST_F(PostCancelSteerPromptTest, ABarStartsTransparentBelowItsPlaceAndRisesWhenShown)
{
    // Made but not yet shown: nothing has moved.
    auto unshown = std::make_unique<PostCancelSteerPrompt>(
        u"t"_s, [](const QString &) {}, [] {});
    // Never shown, so the rise must still be waiting, with the content held at opacity 0 by its
    // effect.
    EXPECT_FALSE(unshown->rise().hasRisen());
    const auto *fade = qobject_cast<QGraphicsOpacityEffect *>(unshown->rise().content()->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->opacity(), 0.0);

    // The second round repeats everything with a new prompt in the same window, which shows that
    // the rise belongs to the prompt and not to the window. In the first round there is no prompt
    // to delete, and deleting null does nothing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A bar made anew after the host removed the last one starts over.
        delete window.findChild<PostCancelSteerPrompt *>();
        PostCancelSteerPrompt &prompt = place(u"turn-"_s + QString::number(round));
        RisingHost &rise = prompt.rise();
        // place() has shown the window, and that alone must have started the rise.
        EXPECT_TRUE(rise.hasRisen());
        // Held at its start, whatever time the window took to show.
        rise.animation()->pause();
        rise.animation()->setCurrentTime(0);
        EXPECT_EQ(rise.content()->y(), 8) << "8 below its place";
        const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(rise.content()->graphicsEffect());
        ASSERT_NE(effect, nullptr);
        // A small margin and not exactly 0, since only near transparency matters here.
        EXPECT_LT(effect->opacity(), 0.05);

        rise.animation()->setCurrentTime(rise.animation()->duration() / 2);
        // At half the time an even movement would be at 0.5, so more than that proves the curve is
        // fast at the start.
        EXPECT_GT(rise.progress(), 0.5) << "a spring moves fast first";

        // Set running again before the jump to the end, so that it ends from the running state and
        // not from a pause.
        rise.animation()->resume();
        finishRising(prompt);
        EXPECT_EQ(rise.content()->y(), 0);
        EXPECT_EQ(rise.content()->graphicsEffect(), nullptr);
    }
}

} // namespace
} // namespace quorell
