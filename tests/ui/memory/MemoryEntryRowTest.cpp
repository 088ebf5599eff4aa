// An entry's row as it shows the screen's state: a document's line and why
// it can't be edited, the keys that open the question and its focus, and
// the editor with what the document says after a refused save.

#include "ui/memory/MemoryEntryRow.h"

#include "tests/support/AccessibleTree.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "tests/viewmodels/memory/MemoryPagesFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Puts bare rows into a plain window over the fixture's shared state, with no page around them.
// Tests act either through keys and clicks or by setting the state directly, and a row has to
// follow both.
class MemoryEntryRowTest : public MemoryPagesFixture
{
protected:
    MemoryEntryRowTest()
        : MemoryPagesFixture(ServedPages::scripted)
    {
    }

    // The ids must not be empty, since the first one's row is returned. Calling it again replaces
    // the window and deletes the rows before. The wait for exposure matters because focus and key
    // tests need a window that is really on the screen.
    MemoryEntryRow &showRows(const QStringList &ids, const std::optional<QString> &wyrleId)
    {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        for (const QString &id : ids)
            column->addWidget(new MemoryEntryRow(*state, entry(id), wyrleId, window.get()));
        column->addStretch(1);
        window->resize(640, 420);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return rowOf(ids.first());
    }

    // Dereferences what it finds, so the id has to be one given to showRows().
    MemoryEntryRow &rowOf(const QString &id) const
    {
        return *window->findChild<MemoryEntryRow *>(QStringLiteral("memory-entry:") + id);
    }

    // Null when the row lacks the widget and also when it is hidden, so a false result means "not
    // to be seen" and not "not built". Tests that need a hidden control use findChild() itself.
    template <typename W>
    W *shownIn(const QWidget &row, const QString &name) const
    {
        W *found = row.findChild<W *>(name);
        return found && found->isVisibleTo(window.get()) ? found : nullptr;
    }

    // Compares whole texts, so a label that merely contains the words does not count.
    bool showsText(const QWidget &row, const QString &text) const
    {
        for (const QLabel *label : row.findChildren<QLabel *>()) {
            if (label->isVisibleTo(window.get()) && label->text() == text)
                return true;
        }
        return false;
    }

    void TearDown() override
    {
        // The rows hold a reference to the fixture's state and have to be gone before the base
        // takes it down.
        window.reset();
        MemoryPagesFixture::TearDown();
    }

    AppTheme theme;
    std::unique_ptr<QWidget> window;
};

TEST_F(MemoryEntryRowTest, ADocumentsEntryNamesItsSourceAndWhyItCantBeEdited)
{
    // Three kinds of entry side by side: x1 lacks its document's details, n1 comes from a Notion
    // document whose details loaded, and u1 can't be decrypted.
    MemoryEntryRow &unknown = showRows({QStringLiteral("x1"), QStringLiteral("n1"), QStringLiteral("u1")}, wyrle());
    EXPECT_TRUE(showsText(unknown, QStringLiteral("From a saved document")));
    EXPECT_TRUE(showsText(unknown,
        QStringLiteral("Its document's details didn't load, so it can't be edited now. Try again later.")));
    EXPECT_FALSE(shownIn<QAbstractButton>(rowOf(QStringLiteral("n1")), QStringLiteral("memory-entry-forget")))
        << "controls wait for the pointer or the focus";

    // The hover is set in the state, so the result doesn't depend on where the real pointer is.
    // For x1 it brings up Forget without Edit; n1, whose document is known, gets Edit.
    state->setHovered(QStringLiteral("x1"), true);
    EXPECT_FALSE(shownIn<QAbstractButton>(unknown, QStringLiteral("memory-entry-edit")));
    EXPECT_TRUE(shownIn<QAbstractButton>(unknown, QStringLiteral("memory-entry-forget")));
    state->setHovered(QStringLiteral("n1"), true);
    EXPECT_TRUE(shownIn<QAbstractButton>(rowOf(QStringLiteral("n1")), QStringLiteral("memory-entry-edit")));

    EXPECT_TRUE(showsText(rowOf(QStringLiteral("n1")), QStringLiteral("Text of n1")));
    bool namesNotion = false;
    // The label is matched by its start, leaving what follows "Saved" open.
    for (const QLabel *label : rowOf(QStringLiteral("n1")).findChildren<QLabel *>())
        namesNotion = namesNotion || label->text().startsWith(QStringLiteral("From Notion · Launch plan · Saved"));
    EXPECT_TRUE(namesNotion);
    EXPECT_TRUE(showsText(rowOf(QStringLiteral("u1")), QStringLiteral("Your encryption key can't open this entry.")));
    saveGrab(*window, QStringLiteral("MemoryEntryRow-documents"));
}

TEST_F(MemoryEntryRowTest, DeleteAsksWithTheFocusOnCancelAndReturnThereGivesItBack)
{
    MemoryEntryRow &row = showRows({QStringLiteral("p1"), QStringLiteral("p2")}, wyrle());
    row.setFocus();
    // Focus is given only once the window is active, which may take some events, so it is awaited
    // before a key is sent.
    ASSERT_TRUE(pumpUntil([&] { return row.hasFocus(); }));
    QTest::keyClick(&row, Qt::Key_Delete);
    QAbstractButton *cancel = shownIn<QAbstractButton>(row, QStringLiteral("memory-forget-cancel"));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(shownIn<QAbstractButton>(row, QStringLiteral("memory-forget-confirm")));
    // With Cancel focused, a Return pressed by habit keeps the entry; forgetting takes a
    // deliberate move to the other button.
    EXPECT_TRUE(cancel->hasFocus());
    EXPECT_FALSE(shownIn<QAbstractButton>(row, QStringLiteral("memory-entry-forget"))) << "hidden while asking";
    saveGrab(*window, QStringLiteral("MemoryEntryRow-question"));

    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(shownIn<QAbstractButton>(row, QStringLiteral("memory-forget-cancel")));
    EXPECT_TRUE(row.hasFocus());
    // Exactly one outcome is recorded, so neither opening the question nor giving the focus back
    // counts as another.
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("cancelled")});
}

TEST_F(MemoryEntryRowTest, TheEditorShowsWhatTheDocumentSaysAfterARefusal)
{
    // The refusal comes in an ordinary JSON reply with "changed" set, not as an error status, so
    // the row has to read the body to know that nothing was saved.
    backend.on("POST", "/api/v1/memory/{id}/document-edit")
        .always(fake::Reply::json(QJsonDocument::fromJson(R"({"changed":true,"current":"Their words"})").object()));
    MemoryEntryRow &row = showRows({QStringLiteral("n1")}, wyrle());
    QTest::keyClick(&row, Qt::Key_Return);
    QWidget *field = shownIn<QWidget>(row, QStringLiteral("memory-entry-field"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasFocus());
    // Select all first, so that the typing replaces the entry's text and the draft is exactly "My
    // words".
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("My words"));
    // The draft lives in the shared state and not just in the field, which is how the
    // accessibility test can set one without typing.
    EXPECT_EQ(state->editDraft(), QStringLiteral("My words"));

    ASSERT_TRUE(shownIn<QAbstractButton>(row, QStringLiteral("memory-entry-save")));
    shownIn<QAbstractButton>(row, QStringLiteral("memory-entry-save"))->click();
    ASSERT_TRUE(pumpUntil([&] { return !state->isSaving(QStringLiteral("n1")); }));
    EXPECT_TRUE(showsText(row, QStringLiteral("This section changed in Notion. Nothing was saved. It says now:")));
    EXPECT_TRUE(showsText(row, QStringLiteral("Their words")));
    EXPECT_TRUE(field->hasFocus()) << "the field takes the focus again once the save ended";
    saveGrab(*window, QStringLiteral("MemoryEntryRow-refused"));

    // A blank draft can't be saved; Escape closes and hands the focus back.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Typed over the selection, this leaves a single space: a draft that isn't empty but has
    // nothing to save.
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_FALSE(shownIn<QAbstractButton>(row, QStringLiteral("memory-entry-save"))->isEnabled());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(shownIn<QWidget>(row, QStringLiteral("memory-entry-field")));
    EXPECT_TRUE(row.hasFocus());
}

TEST_F(MemoryEntryRowTest, AScreenReaderIsOfferedOnlyTheActionsThatCanRunNow)
{
    showRows({QStringLiteral("p1"), QStringLiteral("u1")}, wyrle());
    // Asks for the names afresh at each call, as they change with the state. A row without an
    // action interface gives "?", so it can't pass for a row that offers nothing.
    const auto actionsOf = [this](const QString &id) {
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(&rowOf(id));
        return row && row->actionInterface() ? row->actionInterface()->actionNames() : QStringList{QStringLiteral("?")};
    };
    ASSERT_EQ(actionsOf(QStringLiteral("p1")).size(), 2);
    EXPECT_EQ(actionsOf(QStringLiteral("p1")).first(), QStringLiteral("Edit"));
    EXPECT_EQ(actionsOf(QStringLiteral("u1")).size(), 1) << "an entry the key can't open is only forgotten";

    QAccessible::queryAccessibleInterface(&rowOf(QStringLiteral("p1")))
        ->actionInterface()
        ->doAction(QStringLiteral("Edit"));
    // The accessible action opens the same editor as the keys do, seen by the id in the state.
    EXPECT_EQ(state->editingId(), QStringLiteral("p1"));
    EXPECT_TRUE(reachesAccessibly(rowOf(QStringLiteral("p1")),
        *rowOf(QStringLiteral("p1")).findChild<QWidget *>(QStringLiteral("memory-entry-field"))))
        << "its editor is reachable";
    // Once p1's draft differs from its text, the other row's one action is withdrawn, since
    // running it would close the editor.
    state->setEditDraft(QStringLiteral("Changed"));
    EXPECT_TRUE(actionsOf(QStringLiteral("u1")).isEmpty()) << "typed text would be lost";
}

TEST_F(MemoryEntryRowTest, ARowListsItsControlsAndSourceAndTabGoesThroughThemToTheNextRow)
{
    MemoryEntryRow &row = showRows({QStringLiteral("n1"), QStringLiteral("p2")}, wyrle());
    // Found with findChild() because the buttons exist while hidden; a screen reader has to reach
    // them without any hover or focus.
    auto *edit = row.findChild<QAbstractButton *>(QStringLiteral("memory-entry-edit"));
    auto *forget = row.findChild<QAbstractButton *>(QStringLiteral("memory-entry-forget"));
    ASSERT_TRUE(edit && forget);
    QLabel *source = nullptr;
    for (QLabel *label : row.findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("From Notion")))
            source = label;
    }
    ASSERT_TRUE(source);
    for (const QObject *part :
        {static_cast<QObject *>(edit), static_cast<QObject *>(forget), static_cast<QObject *>(source)})
        EXPECT_TRUE(reachesAccessibly(row, *part)) << part->objectName().toStdString();

    // Starting at the first row, Tab gives Edit, then Forget, then the next row. Later stops are
    // not compared, hence the check for at least three.
    const QList<QWidget *> reached = tabWalkFrom(row);
    ASSERT_GE(reached.size(), 3);
    EXPECT_EQ(reached[0], edit);
    EXPECT_EQ(reached[1], forget);
    EXPECT_EQ(reached[2], &rowOf(QStringLiteral("p2")));

    // The controls stay while they hold the focus, and go with it.
    forget->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(shownIn<QAbstractButton>(row, QStringLiteral("memory-entry-forget")));
    rowOf(QStringLiteral("p2")).setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(shownIn<QAbstractButton>(row, QStringLiteral("memory-entry-forget")));

    // Shift+Tab from the next row goes back through the controls, which
    // show only as the row is reached, to the row.
    QList<QWidget *> back;
    // The focus is on p2 at this point. Three presses give Forget, Edit and then the row itself,
    // the forward order reversed.
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // The row passes it on to its last control once its own focus is told.
        QCoreApplication::processEvents();
        back.append(window->focusWidget());
    }
    EXPECT_EQ(back, (QList<QWidget *>{forget, edit, &row}));
}

} // namespace
} // namespace quorell::test
