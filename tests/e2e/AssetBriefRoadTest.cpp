#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AssetBriefRoad : public testing::TestWithParam<QSize>
{};

const QString assetBriefRoadTitle = QStringLiteral("Checkout summary brief");
const QString assetBriefRoadCriterion = QStringLiteral("Totals update as soon as a discount is applied.");
const QString assetBriefRoadFile = QStringLiteral("checkout-summary-brief.md");

// A person selects the demo's implementation brief: beside the library it
// is a form like any other asset, whose files section lists its file and
// opens it in the app's preview. Opened on its own, the same asset reads as a
// document: its header, its file and the brief itself.
TEST_P(AssetBriefRoad, APersonReadsABriefAsAFormBesideTheLibraryAndAsAPageOnItsOwn)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-brief-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    // The brief is in the Studio wyrle's library.
    ASSERT_TRUE(switchToStudio(person));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(
        person.waitUntil([&] { return person.seesText(assetBriefRoadTitle); }, QStringLiteral("to see the brief")));

    // Beside the library: the form, its facts and its file.
    ASSERT_TRUE(person.click(assetBriefRoadTitle));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Who can read")));
    ASSERT_TRUE(person.waitToSee(assetBriefRoadFile));
    EXPECT_TRUE(person.seesText(QStringLiteral("Made by")));
    EXPECT_FALSE(person.seesText(assetBriefRoadCriterion)) << "the brief reads as a form here";
    person.look(QStringLiteral("inspector"));
    // Its lineage stands at the foot of the form: the wheel turns over
    // whatever of the form is in sight, a notch at a time, down and back.
    const auto turnFormWheel = [&](int notches, const QString &until) {
        const QString lineage = QStringLiteral("Derived from Planning board layout");
        for (int turn = 0; turn < 30 && !person.seesText(until); ++turn) {
            QList<QWidget *> inSight;
            for (const QString &text : {assetBriefRoadFile, QStringLiteral("Updated"), QStringLiteral("Content"),
                     QStringLiteral("Lineage"), lineage, QStringLiteral("Who can read")})
                inSight += person.seenWithText(text);
            inSight += person.seenContaining(QStringLiteral("\"acceptance_criteria\""));
            if (inSight.isEmpty() || !person.scroll(inSight.first(), notches))
                return false;
        }
        return person.seesText(until);
    };
    ASSERT_TRUE(turnFormWheel(-1, QStringLiteral("Derived from Planning board layout")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Couldn't load where this came from.")));
    person.look(QStringLiteral("inspector-lineage"));
    ASSERT_TRUE(turnFormWheel(1, assetBriefRoadFile));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Preview ") + assetBriefRoadFile));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Rebuild the checkout summary card.")));
    person.look(QStringLiteral("file-preview"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil(
        [&] { return !person.seesTextContaining(QStringLiteral("Rebuild the checkout summary card.")); },
        QStringLiteral("the preview closed")));

    // On its own: the page. The row is chosen again (the inspector shows the
    // same title) and opened with Return.
    ASSERT_TRUE(person.click(person.waitToSeeItem(assetBriefRoadTitle)));
    person.press(Qt::Key_Return);
    QPointer<QWidget> readers = person.waitToSee(QStringLiteral("Who can read: Quorell can read"));
    ASSERT_TRUE(readers);
    EXPECT_TRUE(person.seesText(QStringLiteral("No new dependencies.")));
    EXPECT_TRUE(person.seesText(assetBriefRoadFile));
    person.look(QStringLiteral("brief-page"));
    // The criteria stand at the foot of the page.
    ASSERT_TRUE(person.scrollUntil(
        readers, -1, [&] { return person.seesText(assetBriefRoadCriterion); },
        QStringLiteral("to see the first criterion")));
    EXPECT_TRUE(person.seesText(QStringLiteral("01")));
    person.look(QStringLiteral("brief-criteria"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetBriefRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
