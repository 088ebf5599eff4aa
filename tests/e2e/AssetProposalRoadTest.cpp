/*
 * Drives the running app through two linked steps, once per window size: approving a proposal from
 * its card in a thread, then proposing another asset from the library into that same thread. Both
 * writes are checked twice, by the POST the fake backend recorded and by what the screen shows
 * afterwards. The menu helper handles the context menu's first level and hands an opened submenu
 * back, and the test then clicks inside that submenu itself. The order matters: the last check
 * looks for a second card in the thread whose first card was approved at the start.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AssetProposalRoad : public testing::TestWithParam<QSize>
{};

// Requests are looked up by full path, so these ids have to be those of the proposal approved and
// the asset proposed below.
const QByteArray proposalRoadApprovePath = "/api/v1/asset-proposals/9e1f0c2a-0002-4b00-8000-000000000002/approve";
const QByteArray proposalRoadProposePath =
    "/api/v1/assets/a55e7c0d-0007-4e00-8000-000000000007/actions/propose-in-thread";

// Picks item in the popup menu shown now, as a person does with the pointer;
// the menu the item opens when it names one.
testing::AssertionResult proposalRoadChoose(Person &person, const QString &item, QMenu **opened = nullptr)
{
    // The popup may appear only after the click has returned, so it is polled for. The lambda
    // leaves its find in menu, which is therefore set once the wait has succeeded.
    QMenu *menu = nullptr;
    if (auto shown = person.waitUntil(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
            QStringLiteral("a menu"));
        !shown)
        return shown;
    for (QAction *action : menu->actions()) {
        if (action->text() != item)
            continue;
        // actionGeometry() is relative to the menu, and a popup menu is a window of its own, so
        // the same point serves for events sent to its windowHandle().
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu->windowHandle(), at);
        // An item with a submenu is hovered, not clicked, and the submenu may open with a delay,
        // hence the wait. *opened is set before that wait, so it can be filled even when the
        // result is a failure.
        if (action->menu()) {
            QMenu *sub = action->menu();
            if (opened)
                *opened = sub;
            return person.waitUntil([sub] { return sub->isVisible(); }, QStringLiteral("the submenu ") + item);
        }
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        return testing::AssertionSuccess();
    }
    // Texts are compared exactly: "Propose" would not find an item called "Propose" with an
    // ellipsis.
    return testing::AssertionFailure() << "no \"" << item.toStdString() << "\" in the menu";
}

// In the Studio's launch thread the person approves Mira's announcement from
// its card; then, from the library, proposes their release notes in that
// thread, whose new card then stands in the thread.
TEST_P(AssetProposalRoad, APersonApprovesAProposalAndProposesAnAssetInAThread)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-proposal-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(switchToStudio(person));

    ASSERT_TRUE(openThread(person, QStringLiteral("Launch assets")));
    // A QPointer turns null if the card is rebuilt and its button destroyed, which is why the wait
    // below tests approve before dereferencing it.
    QPointer<QWidget> approve = person.waitToSee(QStringLiteral("Approve Version 1"));
    ASSERT_TRUE(approve);
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("Launch announcement")));
    EXPECT_TRUE(person.waitUntil([&] { return approve && person.seesFully(*approve); },
        QStringLiteral("the approve button in full")));
    person.look(QStringLiteral("card"));

    ASSERT_TRUE(person.click(approve));
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("POST", proposalRoadApprovePath).size() == 1; },
        QStringLiteral("the approval on the backend")));
    // This wait has to come before the check that the approve button is gone, because that check
    // looks just once and could still see the old card.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Approved by everyone \u00b7 Version 1")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Approve Version 1")));
    person.look(QStringLiteral("approved"));

    ASSERT_TRUE(openPlace(person, QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Release notes")); },
        QStringLiteral("to see the release notes")));
    // The next step recognises the asset by an AssetGridCard around its title, so the library has
    // to be in its grid layout.
    ASSERT_TRUE(person.click(QStringLiteral("Grid")));
    QPointer<QWidget> notes;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            // The title alone is not enough, as it can be seen outside a card; only a match inside
            // an AssetGridCard counts. With several such matches the last one is kept.
            for (QWidget *seen : person.seenWithText(QStringLiteral("Release notes"))) {
                if (QWidget *card = Person::around(seen, QStringLiteral("AssetGridCard")))
                    notes = card;
            }
            return bool(notes);
        },
        QStringLiteral("the release notes' card")));
    ASSERT_TRUE(person.rightClick(notes));
    QMenu *sendTo = nullptr;
    ASSERT_TRUE(proposalRoadChoose(person, QStringLiteral("Send To"), &sendTo));
    ASSERT_TRUE(sendTo);
    QAction *propose = nullptr;
    for (QAction *action : sendTo->actions()) {
        if (action->text() == QStringLiteral("Propose\u2026"))
            propose = action;
    }
    ASSERT_TRUE(propose) << "Release notes can be proposed";
    // The submenu is a separate popup window, so the position is taken from sendTo and the events
    // go to its own window, not to the parent menu's.
    const QPoint at = sendTo->actionGeometry(propose).center();
    QTest::mouseMove(sendTo->windowHandle(), at);
    QTest::mouseClick(sendTo->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);

    ASSERT_TRUE(person.waitToSee(QStringLiteral("Propose in")));
    // The names are joined by the locale's own rules, so the expected text follows the language of
    // the run: in English, A and B give "With A and B".
    ASSERT_TRUE(person.waitToSee(QStringLiteral("With ")
        + QLocale().createSeparatedList({QStringLiteral("Mira Holt"), QStringLiteral("Ben Okafor")})));
    EXPECT_TRUE(person.seesText(QStringLiteral("Everyone on the thread now approves it, you included.")));
    person.look(QStringLiteral("propose-sheet"));
    // Exactly one thread must be on offer; with more, first() might propose the notes in a thread
    // other than the one opened below.
    const QList<QWidget *> rows = person.seenNamed(QStringLiteral("asset-propose-thread"));
    ASSERT_EQ(rows.size(), 1);
    ASSERT_TRUE(person.click(rows.first()));
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("POST", proposalRoadProposePath).size() == 1; },
        QStringLiteral("the proposal on the backend")));
    EXPECT_FALSE(app.backend().requests("POST", proposalRoadProposePath).first().header("Idempotency-Key").isEmpty());
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Propose in")); },
        QStringLiteral("the sheet closed")));

    ASSERT_TRUE(openThread(person, QStringLiteral("Launch assets")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            // The asset's name may also be seen elsewhere, so the match must lie inside a timeline
            // card to prove that the proposal itself reached the thread.
            for (QWidget *seen : person.seenContaining(QStringLiteral("Release notes"))) {
                if (Person::around(seen, QStringLiteral("AssetProposalTimelineCard")))
                    return true;
            }
            return false;
        },
        QStringLiteral("the release notes' proposal card in the thread")));
    // Its author may withdraw it; nobody has approved it for them yet.
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Withdraw\u2026")));
    // The look covers the whole window, so it also confirms that the card approved earlier has not
    // regained its button.
    EXPECT_FALSE(person.seesText(QStringLiteral("Approve Version 1")));
    person.look(QStringLiteral("proposed"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetProposalRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
