/*
 * Opens an EditProposalSheet on a sample proposal, types into its fields and checks the single
 * action it hands back on saving. The sheet gets a copy of nothing it can write to: its one output
 * is the callback, which appends to saved. One test follows an edit from a blank title, which
 * blocks saving, to a trimmed result, and the other begins with a proposal that has no content.
 * Fields and buttons are found among the sheet's children after open() has put it on screen.
 */
#include "ui/proposals/EditProposalSheet.h"

#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/proposals/ProposalField.h"
#include "ui/proposals/ProposalResponsibilityEditor.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// The sample proposal at version 3: the viewer (u1) is its author and an
// approver beside Bo, who has one responsibility.
SharedProposal editSheetProposal()
{
    // The author is put in front of the sample's approvers, so the viewer is the first person
    // offered in the list of a responsibility.
    SharedProposal card = test::sampleSharedProposal();
    card.approvers.prepend(SharedProposalApprover{.userId = u8("u1"), .name = u8("Ana"), .isAuthor = true});
    return card;
}

class EditProposalSheetTest : public ::testing::Test
{
protected:
    void open(const SharedProposal &card)
    {
        window.resize(800, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The parent window is on screen first, as the sheet opens over it. The callback writes to
        // the fixture's saved, so the sheet must not outlive that list.
        sheet = new EditProposalSheet(
            card, [this](const SharedProposalAction &action) { saved.append(action); }, &window);
        // open() returns at once, unlike exec(), so the test can go on to type and press while the
        // sheet is up.
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }

    // The window would delete its child too, but members are destroyed in reverse order, so saved
    // would already be gone by then. Deleting null does nothing if a test never opened a sheet.
    void TearDown() override { delete sheet; }

    // Only visible buttons count, so null can mean hidden as well as absent.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *candidate : sheet->findChildren<QPushButton *>()) {
            if (candidate->isVisible() && candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    // The sheet's own fields, top to bottom: Title, Summary, Details.
    QList<ProposalField *> fields() const
    {
        QList<ProposalField *> own;
        for (ProposalField *field : sheet->findChildren<ProposalField *>()) {
            // The responsibility rows hold fields of the same type, so those inside the editor are
            // left out.
            if (!sheet->findChild<ProposalResponsibilityEditor *>()->isAncestorOf(field))
                own.append(field);
        }
        return own;
    }
    QStringList labels() const
    {
        QStringList texts;
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    }

    const test::AppTheme theme;
    QWidget window;
    // Turns null by itself if the sheet is deleted elsewhere, which keeps the delete in TearDown()
    // from running twice.
    QPointer<EditProposalSheet> sheet;
    QList<SharedProposalAction> saved;
};

TEST_F(EditProposalSheetTest, OpensOnTheProposalAndSavesTheTrimmedEditOnce)
{
    open(editSheetProposal());
    EXPECT_EQ(sheet->size(), QSize(520, 560));
    // The sample is at version 3, so the text has to name the next one, 4.
    EXPECT_TRUE(labels().contains(u8("Saving makes version 4. Approvals of the earlier version don't carry over.")));
    const QList<ProposalField *> own = fields();
    ASSERT_EQ(own.size(), 3);
    EXPECT_EQ(own[0]->text(), u8("Move the launch"));
    EXPECT_EQ(own[1]->text(), u8("A week later"));
    EXPECT_EQ(own[2]->text(), u8("Because QA"));
    auto *who = sheet->findChild<ProposalResponsibilityEditor *>()->findChild<QComboBox *>();
    ASSERT_TRUE(who);
    EXPECT_EQ(who->currentText(), u8("Bo"));
    EXPECT_EQ(who->itemText(0), u8("You")) << "the viewer, who is also an approver";
    test::grabAndSave(*sheet, QStringLiteral("EditProposalSheet"));

    // A blank title cannot be saved, whatever else the proposal says.
    QPlainTextEdit *title = own[0]->editor();
    // With everything selected, the typed spaces replace the old title, so the field holds text
    // but nothing that counts as a title.
    title->selectAll();
    QTest::keyClicks(title, u8("   "));
    QPushButton *save = button(u8("Save"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());
    // Return in the title is a second way to save, so it has to be refused just as the disabled
    // button is.
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_TRUE(saved.isEmpty());

    // Typed after the three spaces already there. Together with the two at the end they must be
    // gone from the saved title, "Launch on Thursday".
    QTest::keyClicks(title, u8("Launch on Thursday  "));
    own[2]->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(own[2]->editor(), u8(" and press."));
    // In Details, Return does not save: the sheet is still there to be pressed below and saved
    // ends with one entry. The saved body has no line break at its end.
    QTest::keyClick(own[2]->editor(), Qt::Key_Return);
    ASSERT_TRUE(save->isEnabled());
    test::clickThroughWindow(*save);
    ASSERT_EQ(saved.size(), 1);
    // Compares the whole action, so the untouched summary and Bo's responsibility must come
    // through unchanged beside the two edited texts.
    EXPECT_EQ(saved.first(),
        SharedProposalAction(proposalaction::Edit{.title = u8("Launch on Thursday"),
            .summary = u8("A week later"),
            .body = u8("Because QA and press."),
            .assignments = {{.userId = u8("u2"), .responsibility = u8("Tell sales")}}}));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(EditProposalSheetTest, AProposalWithoutContentOpensEmptyAndReturnInTheTitleSaves)
{
    SharedProposal card = editSheetProposal();
    // Without content there is no title, summary, body or responsibility to fill in, and the sheet
    // has to open all the same.
    card.content.reset();
    open(card);
    const QList<ProposalField *> own = fields();
    ASSERT_EQ(own.size(), 3);
    for (const ProposalField *field : own)
        EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(sheet->findChild<ProposalResponsibilityEditor *>()->findChild<QComboBox *>()) << "no rows";
    EXPECT_FALSE(button(u8("Save"))->isEnabled());

    // Keys are sent straight to the editor here, and a title alone is enough: summary and details
    // stay empty and Return still saves.
    own[0]->editor()->setFocus();
    QTest::keyClicks(own[0]->editor(), u8("New title"));
    QTest::keyClick(own[0]->editor(), Qt::Key_Return);
    ASSERT_EQ(saved.size(), 1);
    // std::get throws if the action is of another kind, so this line checks the kind as well as
    // the title.
    EXPECT_EQ(std::get<proposalaction::Edit>(saved.first()).title, u8("New title"));
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
} // namespace quorell
