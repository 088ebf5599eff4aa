/*
 * Tests an editor that owns no data: it shows the rows and people given to setState() and reports
 * every change through rowsEdited. The fixture plays the host, storing each reported list and
 * passing it straight back, so rows holds what the user has done so far. Tests act on the widgets
 * and then check rows, or change rows or people and check the widgets.
 */
#include "ui/proposals/ProposalResponsibilityEditor.h"

#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/proposals/ProposalField.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// The editor over rows held here, as a host holds them.
class ProposalResponsibilityEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.resize(480, 400);
        QObject::connect(&editor, &ProposalResponsibilityEditor::rowsEdited,
            [this](const QList<ProposalResponsibilityDraft> &edited) {
                // The new list is stored before it is handed back; the editor shows only what
                // setState() gives it, so the host has to complete this round trip.
                rows = edited;
                editor.setState(rows, people);
            });
        editor.setState(rows, people);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    QPushButton *addButton() const
    {
        for (QPushButton *button : editor.findChildren<QPushButton *>()) {
            if (button->text() == u8("Add responsibility"))
                return button;
        }
        return nullptr;
    }

    // The shown rows' widgets, in order.
    QList<QWidget *> blocks() const
    {
        QList<QWidget *> shown;
        // Hidden blocks are left out, so the count matches what is on screen.
        for (QWidget *block : editor.findChildren<QWidget *>(u8("proposal-responsibility"))) {
            if (block->isVisible())
                shown.append(block);
        }
        // Sorted by vertical position, so that index i here is the row at rows[i], whatever order
        // findChildren() returns.
        std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        return shown;
    }

    // Lets pending events run, so that positions and visibility are up to date before blocks()
    // sorts by them or a click aims at a widget.
    void relayout() { QTest::qWait(0); }

    const test::AppTheme theme;
    QList<ProposalPerson> people{{u8("me"), u8("You")}, {u8("ana"), u8("Ana")}};
    QList<ProposalResponsibilityDraft> rows;
    ProposalResponsibilityEditor editor;
};

TEST_F(ProposalResponsibilityEditorTest, AddsRowsForTheFirstPersonAndRemovesExactlyThePressedOne)
{
    ASSERT_TRUE(addButton());
    EXPECT_EQ(addButton()->accessibleName(), u8("Add a responsibility"));
    for (int i = 0; i < 3; ++i) {
        test::clickThroughWindow(*addButton());
        relayout();
    }
    ASSERT_EQ(rows.size(), 3);
    // A new row goes to the first person in people, here me.
    EXPECT_EQ(rows[2].userId, u8("me"));
    ASSERT_EQ(blocks().size(), 3);
    QTest::keyClicks(blocks()[1]->findChild<ProposalField *>()->editor(), u8("Middle"));
    EXPECT_EQ(rows[1].text, u8("Middle"));
    // A copy taken before the removal. Comparing whole rows afterwards shows that the first and
    // third survive unchanged, which a check of the count alone would miss.
    const QList<ProposalResponsibilityDraft> before = rows;

    QAbstractButton *remove = nullptr;
    for (QAbstractButton *button : blocks()[1]->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == u8("Remove this responsibility"))
            remove = button;
    }
    ASSERT_TRUE(remove);
    test::clickThroughWindow(*remove);
    relayout();
    EXPECT_EQ(rows, (QList{before[0], before[2]}));
    EXPECT_EQ(blocks().size(), 2);
    test::grabAndSave(editor, QStringLiteral("ProposalResponsibilityEditorRows"));
}

TEST_F(ProposalResponsibilityEditorTest, APersonNoLongerOfferedKeepsTheRowAndPicksNoOption)
{
    rows = {ProposalResponsibilityDraft{.id = QUuid::createUuid(), .userId = u8("ana"), .text = u8("Call")}};
    editor.setState(rows, people);
    relayout();
    ASSERT_EQ(blocks().size(), 1);
    QComboBox *who = blocks().first()->findChild<QComboBox *>();
    EXPECT_EQ(who->currentText(), u8("Ana"));
    EXPECT_EQ(who->accessibleName(), u8("Person responsible"));

    // The row still names ana, who is no longer in the list, so the box has no matching entry and
    // its index is -1.
    people = {{u8("me"), u8("You")}};
    editor.setState(rows, people);
    // The pointer from before setState() is used again, so this also relies on the editor updating
    // the row's existing box.
    EXPECT_EQ(who->currentIndex(), -1);
    EXPECT_EQ(rows.first().userId, u8("ana")) << "the editor changes no row by itself";

    who->setCurrentIndex(0);
    // setCurrentIndex() from code does not emit activated, which QComboBox sends only for a user's
    // choice, so the test emits it.
    Q_EMIT who->activated(0);
    EXPECT_EQ(rows.first().userId, u8("me"));
    // Choosing a person replaces the row's userId and leaves its text alone.
    EXPECT_EQ(rows.first().text, u8("Call"));

    people.clear();
    editor.setState(rows, people);
    // With nobody to assign, a new row could have no owner, so adding is switched off.
    EXPECT_FALSE(addButton()->isEnabled());
    relayout();
    ASSERT_EQ(blocks().size(), 1) << "existing rows still show";
    EXPECT_EQ(blocks().first()->findChild<QComboBox *>()->count(), 0);
}

} // namespace
} // namespace quorell
