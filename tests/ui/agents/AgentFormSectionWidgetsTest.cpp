// The agent form's Advanced section and instructions editor as drawn.

#include "tests/support/DefaultLocale.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/agents/AgentAdvancedSection.h"
#include "ui/agents/AgentInstructionsEditor.h"
#include "ui/agents/AgentLabelledField.h"

#include <QtCore/QLocale>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The theme is a member, so it exists before the test body creates widgets and outlives those
// local to it.
class AgentFormSectionWidgetsTest : public ::testing::Test
{
protected:
    AppTheme theme;
};

TEST_F(AgentFormSectionWidgetsTest, TheTemperatureIsWrittenOnlyWhenThePersonMovesTheSlider)
{
    // Set before the section is built. German writes a decimal comma, which shows that the value
    // label follows the locale.
    const test::ScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    AgentAdvancedSection advanced;
    advanced.resize(560, 400);
    // The spy is connected before setValues, so a signal sent while filling the form would be
    // counted.
    QSignalSpy moved(&advanced, &AgentAdvancedSection::temperatureMoved);
    advanced.setValues({.temperature = 0.75, .maxTokens = u8("2000"), .maxSteps = u8("30"), .model = u8("gpt")});
    advanced.show();
    // The slider sits in a folded part of the section and becomes visible when the disclosure is
    // clicked.
    EXPECT_FALSE(advanced.temperatureSlider()->isVisible());
    advanced.disclosure()->click();
    ASSERT_TRUE(advanced.temperatureSlider()->isVisible());
    // A stored 0.75 shows on the nearest tenth and is not sent back.
    EXPECT_EQ(advanced.temperatureSlider()->value(), 8);
    // 0.75 is 7.5 steps of a tenth, shown as 8. A signal here would replace the stored 0.75 with
    // 0.8 though nobody had touched the slider.
    EXPECT_EQ(moved.count(), 0);

    advanced.temperatureSlider()->setFocus();
    // One step right goes from 8 to 9, which is sent as 0.9.
    QTest::keyClick(advanced.temperatureSlider(), Qt::Key_Right);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_DOUBLE_EQ(moved.at(0).at(0).toDouble(), 0.9);
    EXPECT_EQ(advanced.findChild<QLabel *>(u8("agentTemperatureValue"))->text(), u8("0,9"));
    // End jumps to the top of the range, 2.0, and sends one signal for the whole jump.
    QTest::keyClick(advanced.temperatureSlider(), Qt::Key_End);
    EXPECT_DOUBLE_EQ(moved.last().at(0).toDouble(), 2.0);
    EXPECT_EQ(advanced.findChild<QLabel *>(u8("agentTemperatureValue"))->text(), u8("2,0"));
    grabAndSave(advanced, u8("agent-form-advanced"));

    // Rows the model does not use go; the model id always stays.
    advanced.setValues({.temperature = 2.0,
        .model = u8("gpt"),
        .showsTemperature = false,
        .showsMaxTokens = false,
        .showsMaxSteps = false});
    EXPECT_FALSE(advanced.temperatureSlider()->isVisible());
    EXPECT_FALSE(advanced.maxTokensField()->isVisible());
    EXPECT_FALSE(advanced.maxStepsField()->isVisible());
    EXPECT_TRUE(advanced.modelField()->isVisible());
    // Still the two signals from the key presses: new values and hidden rows send nothing.
    EXPECT_EQ(moved.count(), 2);
}

TEST_F(AgentFormSectionWidgetsTest, TheInstructionsBoxGrowsWithTheTextAndTheHintNamesTheAgent)
{
    AgentInstructionsEditor editor;
    editor.resize(560, 500);
    editor.show();
    QSignalSpy edited(&editor, &AgentInstructionsEditor::instructionsEdited);
    // Measured without text, as the base for the growth check below.
    const int emptyHeight = editor.editor()->height();
    EXPECT_GE(emptyHeight, 276 - 16);
    EXPECT_EQ(editor.editor()->placeholderText(), u8("What should this agent do?"));

    editor.setInstructions(QString(u8("line\n")).repeated(40));
    // Text set from code is not reported as an edit; the single typed character below is.
    EXPECT_EQ(edited.count(), 0);
    EXPECT_GT(editor.editor()->height(), emptyHeight);
    QTest::keyClicks(editor.editor(), u8("x"));
    EXPECT_EQ(edited.count(), 1);

    // Spaces and tabs around the name are trimmed before it goes into the hint.
    editor.setAgentName(u8(" \tScout\t "));
    EXPECT_EQ(editor.findChild<QLabel *>(u8("agentInstructionsHint"))->text(),
        u8("What should Scout do, and how? Every reply follows this."));
    // A name of blanks alone trims to nothing, so the hint falls back to "this agent".
    editor.setAgentName(u8("  "));
    EXPECT_EQ(editor.findChild<QLabel *>(u8("agentInstructionsHint"))->text(),
        u8("What should this agent do, and how? Every reply follows this."));
    // Emptied again so that the picture shows the placeholder.
    editor.setInstructions({});
    grabAndSave(editor, u8("agent-form-instructions"));
}

} // namespace
} // namespace quorell::test
