/*
 * Drives the sheet that creates a wyrle with clicks and keys and checks what it sends, shows and
 * reports. The fixture opens it over a parent window with dependencies made of lambdas: a creation
 * is parked as one joined string until the test finishes or fails it. A finished creation passes
 * its wyrle to the callback that collects ids, and then the sheet goes away by itself. That
 * happens through the event loop, so the tests pump events after an answer before they look at the
 * outcome.
 */
#include "ui/workspace/CreateWyrleSheet.h"

#include "api/client/APIError.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "ui/workspace/SymbolCell.h"
#include "ui/workspace/SymbolTintPopover.h"
#include "ui/workspace/TintSwatch.h"
#include "ui/workspace/WyrleIconButton.h"
#include "ui/workspace/RoundedLineEdit.h"
#include "ui/workspace/SegmentedPicker.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// The sheet over a window, its creations answered by the test.
class CreateWyrleSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(700, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        sheet = new CreateWyrleSheet(
            {
                .analytics = analytics.service(),
                .accountContext =
                    [] { return std::optional(WorkspaceAccountMutationContext{.firebaseUserID = u8("uid-1")}); },
                .isContextCurrent = [](const WorkspaceAccountMutationContext &) { return true; },
                .createWyrle =
                    [this](WyrleService::Creation creation, WorkspaceAccountMutationContext) {
                        // Name, symbol and tint are joined with bars so that one string comparison
                        // covers the whole request: the name Garden with the leaf symbol on moss
                        // is recorded as "Garden|leaf|moss".
                        return creations.take(creation.name + u'|' + creation.iconSymbol + u'|' + creation.iconTint,
                            {});
                    },
                .onCreated = [this](const Wyrle &wyrle) { created.append(wyrle.id); },
            },
            {Wyrle{.id = u8("home"), .iconSymbol = u8("house")}}, &window);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }

    // A sheet that has closed itself leaves the guarded pointer null, and deleting null does
    // nothing, so this serves both a finished test and one that stopped early. Deleting here also
    // ends the sheet before the window that is its parent and before the members its callbacks
    // write to.
    void TearDown() override { delete sheet; }

    // The key goes to the sheet's window and not to a chosen widget, so it reaches whatever has
    // the focus, as a typed key would.
    void press(Qt::Key key) { QTest::keyClick(sheet->windowHandle(), key); }

    const test::AppTheme theme;
    test::RecordedSurfaceViews analytics;
    test::DeferredCalls<Wyrle> creations;
    QStringList created;
    QWidget window;
    // Becomes null when the sheet is destroyed, which is how the tests see that it has gone. A raw
    // pointer would dangle there.
    QPointer<CreateWyrleSheet> sheet;
};

TEST_F(CreateWyrleSheetTest, PicksAnIconInThePopoverAndCreatesWithReturnOnceNamed)
{
    EXPECT_EQ(sheet->width(), CreateWyrleSheet::sheetWidth);
    EXPECT_TRUE(sheet->nameField()->hasFocus()) << "the name can be typed at once";
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    EXPECT_EQ(sheet->iconButton()->accessibleDescription(), u8("briefcase on Water"));
    test::grabAndSave(*sheet, QStringLiteral("CreateWyrleSheetEmpty"));

    test::clickThroughWindow(*sheet->iconButton());
    ASSERT_TRUE(sheet->iconPicker());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->iconPicker()));
    SymbolTintPicker &picker = *sheet->iconPicker()->picker();
    // Cells and swatches are picked by position, so the expected words depend on the picker's
    // order: cell 7 is the leaf and swatch 4 is Moss. A change to either order has to be followed
    // here.
    test::clickThroughWindow(*picker.symbolCells().at(7));
    test::clickThroughWindow(*picker.swatches().at(4));
    EXPECT_EQ(sheet->iconButton()->accessibleDescription(), u8("leaf on Moss")) << "each pick shows at once";
    test::grabAndSave(*sheet->iconPicker(), QStringLiteral("CreateWyrleSheetPicker"));
    sheet->iconPicker()->close();

    test::clickThroughWindow(*sheet->typePicker()->segment(u8("shared")));
    EXPECT_EQ(sheet->model().wyrleType(), WyrleType::shared);
    sheet->nameField()->setFocus();
    // The spaces around the name are deliberate. The request recorded below holds "Garden" without
    // them, while the symbol and tint are the ones picked in the popover.
    QTest::keyClicks(sheet->nameField(), u8(" Garden "));
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    test::grabAndSave(*sheet, QStringLiteral("CreateWyrleSheetFilled"));

    press(Qt::Key_Return);
    ASSERT_EQ(creations.argsSent(), QStringList{u8("Garden|leaf|moss")});
    EXPECT_EQ(sheet->createButton()->text(), u8("Creating…"));
    // The reply has not been given yet, so this is the state of a running creation. With the
    // fields and both buttons disabled, neither the values sent nor the number of requests can
    // change before the answer.
    for (QWidget *control : {static_cast<QWidget *>(sheet->iconButton()), static_cast<QWidget *>(sheet->nameField()),
             static_cast<QWidget *>(sheet->typePicker()), static_cast<QWidget *>(sheet->cancelButton()),
             static_cast<QWidget *>(sheet->createButton())})
        EXPECT_FALSE(control->isEnabled());
    test::grabAndSave(*sheet, QStringLiteral("CreateWyrleSheetCreating"));
    press(Qt::Key_Escape);
    sheet->close();
    EXPECT_TRUE(sheet->isVisible()) << "no way out while it runs";

    creations.calls.last().reply.finish(Wyrle{.id = u8("w9")});
    // The sheet closes and is deleted only as events are handled, so the test waits for the
    // pointer to turn null before it reads the created ids.
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet; }));
    EXPECT_EQ(created, QStringList{u8("w9")});
}

// A screen reader's Toggle on a kind chooses it, as a click does, and what
// the sheet then shows says so.
TEST_F(CreateWyrleSheetTest, AScreenReadersToggleChoosesTheKind)
{
    QAbstractButton &shared = *sheet->typePicker()->segment(u8("shared"));
    EXPECT_EQ(test::accessibleRoleOf(shared), QAccessible::RadioButton);
    ASSERT_TRUE(test::doAccessibleAction(shared, QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(sheet->model().wyrleType(), WyrleType::shared);
    EXPECT_TRUE(shared.isChecked());
    // The kinds exclude one another: choosing "shared" has to take the mark from "personal" as
    // well as set its own.
    EXPECT_FALSE(sheet->typePicker()->segment(u8("personal"))->isChecked());
}

TEST_F(CreateWyrleSheetTest, AFailureShowsUnderTheFormWhichStaysFilledAndEscapeCancels)
{
    sheet->nameField()->setText(u8("Home"));
    test::clickThroughWindow(*sheet->createButton());
    creations.calls.last().reply.fail(
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt})));
    // The create button was disabled while the request ran, so its being enabled again marks the
    // point where the sheet has dealt with the failure.
    ASSERT_TRUE(test::pumpUntil([&] { return sheet->createButton()->isEnabled(); }));
    const auto *error = sheet->findChild<QLabel *>(QStringLiteral("create-wyrle-error"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    // The error carries a status and no message, so only the fixed beginning of the text is
    // compared and the wording after it is left open.
    EXPECT_TRUE(error->text().startsWith(u8("Failed to create wyrle: ")));
    // As plain text, a message that happens to contain markup is shown letter by letter and not
    // rendered.
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->nameField()->text(), u8("Home"));
    test::grabAndSave(*sheet, QStringLiteral("CreateWyrleSheetFailed"));

    press(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet; }));
    EXPECT_TRUE(created.isEmpty());
}

} // namespace
} // namespace quorell
