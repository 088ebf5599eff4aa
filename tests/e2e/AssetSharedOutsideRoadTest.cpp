/*
 * Follows one asset through what has left the app: its outside link, its copy in another service,
 * and a text reference meant for an agent. The test reads these from the scrolling detail view,
 * revokes the link through its question, and checks the result on the fake backend and on screen.
 * It then opens the asset's card menu through the helper and reads the finished reference from the
 * clipboard. The grid layout chosen early on is needed to the end, since the helper finds its
 * asset among the grid cards.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/AssetDetailScrolling.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AssetSharedOutsideRoad : public testing::TestWithParam<QSize>
{};

const QString outsideRoadBoard = QStringLiteral("Planning board layout");
// The id is that of the board's one link; the test counts POSTs to this exact path to tell that
// the right link was revoked.
const QByteArray outsideRoadRevokePath = "/api/v1/external-shares/5a4e11c0-0001-4c00-8000-000000000001/revoke";

// Chooses item from the menu a right click on the card opens.
testing::AssertionResult outsideRoadChooseFromCardMenu(Person &person, const QString &title, const QString &item)
{
    // Looks once, without waiting, so the caller must already have the grid on screen. A card
    // matches when the title is seen inside it, and the last match is kept.
    QWidget *card = nullptr;
    for (QWidget *seen : person.seenNamed(QStringLiteral("AssetGridCard")))
        if (!person.seenWithTextInside(*seen, title).isEmpty())
            card = seen;
    if (!card)
        return testing::AssertionFailure() << "no card of " << title.toStdString() << " is seen";
    // Returning the failed result unchanged lets the caller's ASSERT_TRUE print the step that went
    // wrong.
    if (auto clicked = person.rightClick(card); !clicked)
        return clicked;
    // The menu can open after the click returns, so it is polled for; the lambda stores it, and
    // menu is set once the wait succeeds.
    QMenu *menu = nullptr;
    if (auto shown = person.waitUntil(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
            QStringLiteral("the card's menu"));
        !shown)
        return shown;
    for (QAction *action : menu->actions()) {
        if (action->text() != item)
            continue;
        // The point is relative to the menu, which as a popup is its own window, so the events go
        // to that window's handle. The item is clicked at once, so this suits plain items, not
        // those that open a submenu.
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu->windowHandle(), at);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the menu has no " << item.toStdString();
}

// A person opens the board's detail, sees the link they shared outside and
// the copy in Notion, revokes the link after the question, and copies a
// reference to the board for an agent outside the app.
TEST_P(AssetSharedOutsideRoad, APersonRevokesALinkAndCopiesAReferenceForAnAgent)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-shared-outside-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(
        person.waitUntil([&] { return person.seesText(outsideRoadBoard); }, QStringLiteral("to see the board")));
    ASSERT_TRUE(person.click(QStringLiteral("Grid")));
    // Waiting for all three cards lets the switch to the grid finish, so the click on the title
    // below does not land on a row about to be replaced.
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("AssetGridCard")).size() == 3; },
        QStringLiteral("three cards")));
    ASSERT_TRUE(person.click(outsideRoadBoard));

    // The board's one link, out of date, and its copy in Notion.
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("AssetDetailView")).isEmpty(); },
        QStringLiteral("the board's detail")));
    // The detail is taller than its view, so it is scrolled to the line wanted first. The checks
    // that follow look at that same scroll position.
    ASSERT_TRUE(scrollAssetDetailTo(person,
        QStringLiteral("Out of date: the asset's files changed after this link was made.")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Link by You")));
    // Either spelling passes, because the heading may be drawn in capitals or as written.
    EXPECT_TRUE(person.seesText(QStringLiteral("SHARED OUTSIDE QUORELL"))
        || person.seesText(QStringLiteral("Shared Outside Quorell")));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("2 files \u00B7 downloads on \u00B7 not opened yet")));
    person.look(QStringLiteral("shared-outside"));
    // The copy's entry is a separate part of the detail and needs a scroll of its own before it
    // can be seen.
    ASSERT_TRUE(scrollAssetDetailTo(person, QStringLiteral("Current")));
    EXPECT_TRUE(person.seesText(QStringLiteral("yesterday \u00B7 by Ombry")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Current")));
    person.look(QStringLiteral("sent-to"));

    // Revoking asks first; then the link goes, on the backend and on screen.
    ASSERT_TRUE(scrollAssetDetailTo(person, QStringLiteral("Revoke"), 1));
    // This button just opens the question. The POST is expected after the differently named
    // "Revoke Link" has been clicked.
    ASSERT_TRUE(person.click(QStringLiteral("Revoke")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Revoke this link?")));
    person.look(QStringLiteral("revoke-question"));
    ASSERT_TRUE(person.click(QStringLiteral("Revoke Link")));
    // The backend is checked before the screen, so the link's disappearance below is known to
    // follow a real request.
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("POST", outsideRoadRevokePath).size() == 1; },
        QStringLiteral("the link revoked on the backend")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Link by You")); },
        QStringLiteral("the link gone")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Couldn't revoke the link. Try again.")));
    // Revoking must touch the link alone: the copy's entry still has to be found, with its state
    // unchanged.
    EXPECT_TRUE(scrollAssetDetailTo(person, QStringLiteral("Current")));
    person.look(QStringLiteral("revoked"));

    // A reference for an agent: Copy waits for an instruction, then fills the clipboard.
    ASSERT_TRUE(
        outsideRoadChooseFromCardMenu(person, outsideRoadBoard, QStringLiteral("Copy Reference for an Agent\u2026")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Reference for an Agent")));
    QPointer<QWidget> copy = person.waitToSee(QStringLiteral("Copy"));
    ASSERT_TRUE(copy);
    // Checked before anything is typed, since an empty instruction must keep Copy disabled.
    EXPECT_FALSE(copy->isEnabled());
    // No field is clicked first, so this also depends on the sheet giving its input the keyboard
    // focus when it opens.
    person.type(QStringLiteral("Turn the board into a sprint plan"));
    ASSERT_TRUE(person.waitUntil([&] { return copy && copy->isEnabled(); }, QStringLiteral("Copy enabled")));
    person.look(QStringLiteral("agent-reference"));
    ASSERT_TRUE(person.click(copy));
    // The clipboard is read only after the sheet has closed, so that the copy has been carried out
    // by then.
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Reference for an Agent")); },
        QStringLiteral("the sheet closed")));
    const QString copied = QGuiApplication::clipboard()->text();
    // The line breaks on both sides require a whole line of exactly this text; extra words before
    // or after it would fail the check.
    EXPECT_TRUE(copied.contains(
        QStringLiteral("\nAsset: Planning board layout (asset_id a55e7c0d-0001-4e00-8000-000000000001)\n")))
        << copied.toStdString();
    // The instruction has to come through word for word as typed above, again on a line of its
    // own.
    EXPECT_TRUE(copied.contains(QStringLiteral("\nInstruction: Turn the board into a sprint plan\n")));
    person.look(QStringLiteral("copied"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetSharedOutsideRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
