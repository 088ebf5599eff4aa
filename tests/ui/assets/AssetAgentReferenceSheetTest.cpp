// The agent reference sheet: Copy waits for an instruction, hands the text
// over once and closes; Cancel and Escape hand nothing.

#include "ui/assets/AssetAgentReferenceSheet.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/design/FormTextField.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Each test gets its own sheet, opened over a shown parent window. The callback given to the sheet
// appends every text it hands over to copies, so the tests judge Copy, Cancel and Escape by that
// list and by whether the sheet is still visible.
class AssetAgentReferenceSheetTest : public ::testing::Test
{
protected:
    AssetAgentReferenceSheetTest()
    {
        Asset asset;
        asset.id = u"a1"_qs;
        // The title carries markup on purpose: one test expects the tags unchanged in the copied
        // text, another expects them on a plain-text label.
        asset.title = u"Q3 <b>plan</b>"_qs;
        asset.threadId = u"t9"_qs;
        sheet = new AssetAgentReferenceSheet(
            asset, u"w7"_qs, u"Sales"_qs, [this](const QString &text) { copies.append(text); }, &window);
        window.resize(640, 560);
        window.show();
        sheet->resize(480, 420);
        // open() returns at once, where exec() would block in its own event loop, so the test body
        // can go on to type and click.
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }
    // The sheet is a child of window, which would delete it only after copies is gone. Deleting it
    // here, while all members are alive, keeps the callback's target valid and takes the sheet off
    // its parent's list.
    ~AssetAgentReferenceSheetTest() override { delete sheet; }

    QPushButton &copyButton() { return *sheet->findChild<QPushButton *>(u"asset-agent-reference-copy"_qs); }
    QPushButton &cancelButton() { return *sheet->findChild<QPushButton *>(u"asset-agent-reference-cancel"_qs); }
    QPlainTextEdit &editor()
    {
        return *qobject_cast<QPlainTextEdit *>(
            sheet->findChild<FormTextField *>(u"asset-agent-reference-instruction"_qs)->editor());
    }
    void type(const QString &text)
    {
        editor().setFocus();
        QTest::keyClicks(&editor(), text);
    }

    test::AppTheme theme;
    QWidget window;
    AssetAgentReferenceSheet *sheet = nullptr;
    QStringList copies;
};

} // namespace

TEST_F(AssetAgentReferenceSheetTest, CopyWaitsForWordsThenHandsTheReferenceOnceAndCloses)
{
    EXPECT_FALSE(copyButton().isEnabled());
    // Three spaces and a Return still count as no instruction, so Copy stays disabled.
    type(u"   "_qs);
    QTest::keyClick(&editor(), Qt::Key_Return);
    EXPECT_FALSE(copyButton().isEnabled());
    type(u"Summarise it "_qs);
    EXPECT_TRUE(copyButton().isEnabled());
    test::saveGrab(*sheet, u"AssetAgentReferenceSheet"_qs);

    test::clickThroughWindow(copyButton());
    ASSERT_EQ(copies.size(), 1);
    // The field now holds leading blanks and a trailing space, yet the copied line reads
    // "Instruction: Summarise it" and then breaks: the surrounding whitespace is trimmed.
    EXPECT_TRUE(copies[0].contains(u"\nInstruction: Summarise it\n"_qs)) << copies[0].toStdString();
    EXPECT_TRUE(copies[0].contains(u"\nAsset: Q3 <b>plan</b> (asset_id a1)\n"_qs));
    EXPECT_TRUE(
        copies[0].endsWith(u"parent_asset_id a1, thread_id t9 and propose true, so it comes back for review."_qs));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(AssetAgentReferenceSheetTest, CancelAndEscapeHandNothingOver)
{
    type(u"Summarise it"_qs);
    test::clickThroughWindow(cancelButton());
    EXPECT_FALSE(sheet->isVisible());

    // The cancelled sheet is only hidden, so the same object can be opened again for the Escape
    // half.
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(copies.isEmpty());
}

TEST_F(AssetAgentReferenceSheetTest, TheTitleHeadsTheFormAsPlainText)
{
    bool found = false;
    for (const QLabel *label : sheet->findChildren<QLabel *>()) {
        // text() returns the source string whatever the format, so a match alone proves little;
        // the textFormat check shows that the tags are drawn as characters.
        if (label->text() == u"Q3 <b>plan</b>"_qs) {
            found = true;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(found);
}
