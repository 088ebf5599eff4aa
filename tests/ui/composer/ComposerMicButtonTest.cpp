/*
 * Drives the microphone button and the listening row through their inputs and checks what they
 * show and say in each state tried. The button stands beside a focused line edit, so a click is
 * checked both for running the callback, counted in clicks, and for leaving the keyboard in the
 * editor. Grabbed images back up the properties where the drawn colour matters. The listening row
 * takes no clicks here and gets a plain window of its own.
 */
#include "ui/composer/ComposerListeningRow.h"
#include "ui/composer/ComposerMicButton.h"

#include "tests/ui/SavedGrab.h"
#include "tests/ui/composer/FocusedEditorBeside.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace quorell {
namespace {

class ComposerMicButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { beside.place(mic); }

    ComposerMicInputs inputs(bool recording, bool busy = false, bool disabled = false)
    {
        return ComposerMicInputs{.isRecordingVoice = recording,
            .isVoiceBusy = busy,
            .isMicDisabled = disabled,
            .onClick = [this] { ++clicks; }};
    }

    // This member has to stay above editor: members are initialised in declaration order, and
    // editor is read from it.
    test::FocusedEditorBeside beside;
    QLineEdit *editor = beside.editor;
    ComposerMicButton *mic = new ComposerMicButton;
    int clicks = 0;
};

TEST_F(ComposerMicButtonTest, ItsFaceAndTextsFollowTheRecording)
{
    mic->setInputs(inputs(false));
    EXPECT_EQ(mic->objectName(), QStringLiteral("composer-mic"));
    EXPECT_EQ(mic->size(), QSize(30, 30));
    EXPECT_EQ(mic->symbol(), QStringLiteral("mic"));
    EXPECT_EQ(mic->accessibleName(), QStringLiteral("Record voice message"));
    EXPECT_EQ(mic->toolTip(), QStringLiteral("Click, or hold Space in an empty field, to talk"));
    // The point (1, 1) is in the corner of the 30 by 30 square, well away from the symbol in the
    // middle.
    QTest::mouseClick(mic, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 1) << "the whole square is clickable";
    EXPECT_TRUE(editor->hasFocus());
    const QImage idle = test::grabAndSave(*mic, QStringLiteral("ComposerMicButtonIdle"));

    // Recording and busy are both set, to fix which one wins: the recording symbol and texts do.
    mic->setInputs(inputs(true, true));
    EXPECT_EQ(mic->symbol(), QStringLiteral("mic.fill")) << "a recording shows even while busy";
    EXPECT_EQ(mic->accessibleName(), QStringLiteral("Send voice message"));
    EXPECT_EQ(mic->toolTip(), QStringLiteral("Click to send, or press Esc to cancel"));
    const QImage recording = test::grabAndSave(*mic, QStringLiteral("ComposerMicButtonRecording"));
    // Somewhere on the symbol the ink is the accent colour now.
    const QColor accent = stoneColor(StoneColor::accent, *mic);
    bool accentDrawn = false;
    // Antialiasing blends the symbol's edges with the background, so one pixel near the accent is
    // enough. Both loop conditions test accentDrawn, so the first hit ends the whole scan.
    for (int y = 0; y < recording.height() && !accentDrawn; ++y)
        for (int x = 0; x < recording.width() && !accentDrawn; ++x)
            accentDrawn = test::nearColor(recording.pixelColor(x, y), accent);
    EXPECT_TRUE(accentDrawn);
    EXPECT_NE(idle, recording);
}

TEST_F(ComposerMicButtonTest, ABusyCaptureShowsTheSpinnerAndADisabledMicIgnoresClicks)
{
    mic->setInputs(inputs(false, true, true));
    EXPECT_TRUE(mic->showsSpinner());
    EXPECT_TRUE(mic->findChild<SmallSpinner *>()->isVisible());
    EXPECT_FALSE(mic->isEnabled());
    // Qt does not let a disabled button react to the mouse, so the count stays at 0 although
    // onClick is set.
    QTest::mouseClick(mic, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);

    mic->setInputs(inputs(false));
    // The spinner is looked up again and used directly, so it has to remain a child of the button
    // and be hidden rather than removed.
    EXPECT_FALSE(mic->findChild<SmallSpinner *>()->isVisible());
    EXPECT_TRUE(mic->isEnabled());
}

TEST(ComposerListeningRow, TheHintSaysHowTheRecordingStarted)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *row = new ComposerListeningRow;
    layout->addWidget(row);
    window.resize(360, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    row->setInputs({.isSpaceHoldRecording = true});
    EXPECT_EQ(row->hint(), QStringLiteral("Release Space to send · Esc to cancel"));
    // The spoken name is "Listening, " followed by the hint, so a change to the hint text changes
    // both.
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Listening, Release Space to send · Esc to cancel"));
    row->setInputs({.isSpaceHoldRecording = false});
    EXPECT_EQ(row->hint(), QStringLiteral("Click the mic to send · Esc to cancel"));
    EXPECT_GE(row->height(), 30);
    // The hint wraps to two lines at most in a narrow row.
    const auto *hint = row->findChild<QLabel *>(QStringLiteral("listeningHint"));
    // lineSpacing() is the distance from one baseline to the next, so twice that is the room two
    // lines take.
    EXPECT_LE(hint->height(), 2 * hint->fontMetrics().lineSpacing());
    test::saveGrab(window, QStringLiteral("ComposerListeningRow"));
}

} // namespace
} // namespace quorell
