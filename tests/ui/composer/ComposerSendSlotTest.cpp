/*
 * Checks a slot that shows one button at a time: stop, send or the fix for whatever blocks
 * sending. running() supplies inputs for a running agent; a test changes a field or two, passes
 * them to setInputs and asks shownSlotButton() which button came up. Clicks append a word to
 * calls, so both the number and the order of callbacks can be read. The size and opacity rules
 * behind the buttons are checked on their own at the end, without a window.
 */
#include "ui/composer/ComposerSendSlot.h"
#include "ui/composer/ComposerSlotStyle.h"

#include "tests/ui/SavedGrab.h"
#include "tests/ui/composer/FocusedEditorBeside.h"
#include "ui/design/StonePalette.h"

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The shown button of a slot; fails the test unless exactly one shows.
ComposerSlotButton *shownSlotButton(ComposerSendSlot &slot)
{
    ComposerSlotButton *shown = nullptr;
    int count = 0;
    for (ComposerSlotButton *button : slot.findChildren<ComposerSlotButton *>()) {
        // isHidden() reports whether the button itself was hidden, whereas isVisible() would also
        // be false for a button whose window is not shown.
        if (!button->isHidden()) {
            shown = button;
            ++count;
        }
    }
    // This check records a failure without stopping. The result is null when nothing shows, and
    // the last match when several do.
    EXPECT_EQ(count, 1);
    return shown;
}

// A slot in a shown window beside a text field that has the focus.
class ComposerSendSlotTest : public ::testing::Test
{
protected:
    void SetUp() override { beside.place(slot); }

    ComposerSendSlotInputs running(const QString &text)
    {
        ComposerSendSlotInputs in;
        in.isAgentRunning = true;
        in.onStop = [this] { calls << QStringLiteral("stop"); };
        in.text = text;
        // Sending is blocked when trimming leaves nothing: "   \n" is blocked and "x" is not.
        in.isSendBlocked = text.trimmed().isEmpty();
        in.agentName = QStringLiteral("Ada");
        in.sendAccessibilityHint = QStringLiteral("Sends when Ada finishes");
        in.onSend = [this] { calls << QStringLiteral("send"); };
        return in;
    }

    test::FocusedEditorBeside beside;
    QLineEdit *editor = beside.editor;
    ComposerSendSlot *slot = new ComposerSendSlot;
    QStringList calls;
};

TEST_F(ComposerSendSlotTest, StopShowsForABlankFieldWhileAnAgentRunsAndSendOnceSomethingIsTyped)
{
    slot->setInputs(running(QString()));
    ComposerSlotButton *stop = shownSlotButton(*slot);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->objectName(), QStringLiteral("composer-stop"));
    EXPECT_EQ(stop->toolTip(), QStringLiteral("Stop (Ctrl+.)"));
    EXPECT_EQ(stop->accessibleName(), QStringLiteral("Stop"));
    EXPECT_EQ(stop->accessibleDescription(), QStringLiteral("Stops Ada's current turn"));
    EXPECT_EQ(stop->symbol(), QStringLiteral("stop.fill"));
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{QStringLiteral("stop")});
    EXPECT_TRUE(editor->hasFocus()) << "a click leaves the keyboard in the editor";

    // White space is a blank field to the slot, so the stop button stays.
    slot->setInputs(running(QStringLiteral("   \n")));
    EXPECT_EQ(shownSlotButton(*slot)->objectName(), QStringLiteral("composer-stop"));

    slot->setInputs(running(QStringLiteral("x")));
    ComposerSlotButton *send = shownSlotButton(*slot);
    EXPECT_EQ(send->objectName(), QStringLiteral("composer-send"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(send->accessibleName(), QStringLiteral("Send"));
    EXPECT_EQ(send->accessibleDescription(), QStringLiteral("Sends when Ada finishes"));
    EXPECT_EQ(send->symbol(), QStringLiteral("arrow.up"));
    QTest::mouseClick(send, Qt::LeftButton);
    // calls is not cleared between steps, so the earlier stop is still in front of the send.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("stop"), QStringLiteral("send")}));
}

TEST_F(ComposerSendSlotTest, ARecordingOrAMissingStopShowsSendDisabled)
{
    ComposerSendSlotInputs in = running(QString());
    // The field is blank and the agent runs, which would show stop; a recording overrides that and
    // leaves a send button that cannot be used.
    in.isRecordingVoice = true;
    slot->setInputs(in);
    ComposerSlotButton *send = shownSlotButton(*slot);
    EXPECT_EQ(send->objectName(), QStringLiteral("composer-send"));
    EXPECT_FALSE(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty());

    in = running(QString());
    // Without a callback there is nothing for a stop button to do, so send takes the slot even
    // though the agent runs.
    in.onStop = {};
    slot->setInputs(in);
    EXPECT_EQ(shownSlotButton(*slot)->objectName(), QStringLiteral("composer-send"));
}

TEST_F(ComposerSendSlotTest, ABlockerOffersItsFixInPlaceOfSendAndStop)
{
    ComposerSendSlotInputs in = running(QString());
    // The agent is running and onStop is set, so stop would show here; the blocker comes before
    // both stop and send.
    in.sendBlocker = ComposerSendBlocker{.message = QStringLiteral("Connect an AI to send to an agent."),
        .actionLabel = QStringLiteral("Connect…"),
        .action = [this] { calls << QStringLiteral("connect"); }};
    slot->setInputs(in);
    ComposerSlotButton *setup = shownSlotButton(*slot);
    EXPECT_EQ(setup->objectName(), QStringLiteral("composer-provider-setup"));
    EXPECT_EQ(setup->label(), QStringLiteral("Connect…"));
    EXPECT_EQ(setup->accessibleName(), QStringLiteral("Connect…"));
    EXPECT_EQ(setup->accessibleDescription(), QStringLiteral("Connect an AI to send to an agent."));
    EXPECT_TRUE(setup->toolTip().isEmpty());
    // The label with 12 either side is wider than the square's minimum.
    EXPECT_GT(setup->width(), 30);
    EXPECT_EQ(setup->height(), 30);
    // The point (2, 2) is in the corner, outside the label, so the padding around the text has to
    // take clicks too.
    QTest::mouseClick(setup, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(calls, QStringList{QStringLiteral("connect")});
}

TEST_F(ComposerSendSlotTest, TheFilledSquareIsTheButtonFillAndDimsWhenDisabled)
{
    ComposerSendSlotInputs in = running(QStringLiteral("hi"));
    in.isSendBlocked = false;
    slot->setInputs(in);
    ComposerSlotButton *send = shownSlotButton(*slot);
    EXPECT_EQ(send->size(), QSize(30, 30));
    const QColor fill = stoneColor(StoneColor::buttonFill, *send);
    QImage image = send->grab().toImage();
    // The point (4, 15) is near the left edge at half the height: inside the fill, yet clear of
    // the rounded corners and of the arrow in the middle.
    EXPECT_TRUE(test::nearColor(image.pixelColor(4, 15), fill));

    in.isSendBlocked = true;
    // send is grabbed again after this call, so changing the blocked state must keep the same
    // button.
    slot->setInputs(in);
    image = send->grab().toImage();
    EXPECT_FALSE(test::nearColor(image.pixelColor(4, 15), fill)) << "0.4 over the background";

    // The three faces side by side, for a person to look at.
    QWidget sheet;
    auto *row = new QHBoxLayout(&sheet);
    // Variant 0 has a blank field and shows stop, variant 1 has text and shows send, and variant 2
    // has a blocker and shows its label.
    for (int variant = 0; variant < 3; ++variant) {
        auto *each = new ComposerSendSlot;
        ComposerSendSlotInputs face = running(variant == 1 ? QStringLiteral("hi") : QString());
        if (variant == 2)
            face.sendBlocker = ComposerSendBlocker{.message = QStringLiteral("m"),
                .actionLabel = QStringLiteral("Connect…"),
                .action = {}};
        each->setInputs(face);
        row->addWidget(each);
    }
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    test::saveGrab(sheet, QStringLiteral("ComposerSendSlot"));
}

TEST(ComposerSlotStyle, PressedAndDisabledMultiplyAndTheTargetNeverShrinks)
{
    EXPECT_DOUBLE_EQ(ComposerSlotStyle::opacity(false, true), 1.0);
    EXPECT_DOUBLE_EQ(ComposerSlotStyle::opacity(true, true), 0.85);
    EXPECT_DOUBLE_EQ(ComposerSlotStyle::opacity(false, false), 0.4);
    // The two factors multiply: 0.85 for pressed times 0.4 for disabled gives 0.34.
    EXPECT_DOUBLE_EQ(ComposerSlotStyle::opacity(true, false), 0.34);

    // The side and the target are minimums for each dimension. Content of 12 by 12 is raised to 30
    // by 30 and 44 by 44; content of 80 by 18 keeps its width of 80 and only its height is raised,
    // to 30 and 44.
    const ComposerSlotStyle style{.side = 30, .target = 44, .radius = 6};
    EXPECT_EQ(style.squareSize(QSizeF(12, 12)), QSizeF(30, 30));
    EXPECT_EQ(style.targetSize(QSizeF(12, 12)), QSizeF(44, 44));
    EXPECT_EQ(style.squareSize(QSizeF(80, 18)), QSizeF(80, 30));
    EXPECT_EQ(style.targetSize(QSizeF(80, 18)), QSizeF(80, 44));
}

} // namespace
} // namespace quorell
