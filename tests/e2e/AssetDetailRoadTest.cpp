#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/AssetDetailScrolling.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AssetDetailRoad : public testing::TestWithParam<QSize>
{
};

const QString detailRoadTitle = QStringLiteral("Spring campaign hero");
const QByteArray detailRoadProposePath = "/api/v1/assets/a55e7c0d-0004-4e00-8000-000000000004/actions/propose";

// A person picks the campaign artwork in the Studio's assets: the inspector
// shows its preview, title and summary, its action bar and its sections; the
// Send To menu offers a proposal, whose sheet opens; and Propose for Review,
// pressed in the bar, proposes it.
TEST_P(AssetDetailRoad, APersonReadsAnAssetsDetailAndActsFromItsBar)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-detail-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(switchToStudio(person));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitToSeeItem(detailRoadTitle));
    ASSERT_TRUE(person.click(person.waitToSeeItem(detailRoadTitle)));
    const QString summary = QStringLiteral("Social Creative \u00B7 Draft \u00B7 version 3 of 3");
    const QPointer<QWidget> subtitle = person.waitToSee(summary);
    ASSERT_TRUE(subtitle);
    EXPECT_TRUE(person.seesFully(*subtitle));
    for (const QString &row : {QStringLiteral("spring-hero.svg"), QStringLiteral("Link by Sam Rivera"), QStringLiteral("Slack")})
        EXPECT_TRUE(person.waitUntil([&] { return bool(scrollAssetDetailTo(person, row)); }, QStringLiteral("the row ") + row));
    ASSERT_TRUE(scrollAssetDetailTo(person, QStringLiteral("Propose for Review"), 1));
    const QPointer<QWidget> propose = person.waitToSee(QStringLiteral("Propose for Review"));
    ASSERT_TRUE(propose);
    EXPECT_TRUE(person.seesFully(*propose));
    EXPECT_TRUE(person.seesText(QStringLiteral("Send To")));
    person.look(QStringLiteral("inspector"));

    // The menu's proposal opens the propose sheet, which closes again.
    ASSERT_TRUE(person.choose(QStringLiteral("Send To"), QStringLiteral("Propose\u2026")));
    ASSERT_TRUE(person.waitUntil(
        [] {
            const QWidget *sheet = QApplication::activeModalWidget();
            return sheet && sheet->objectName() == QLatin1String("AssetProposeSheet");
        },
        QStringLiteral("the propose sheet")));
    person.look(QStringLiteral("propose-sheet"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([] { return QApplication::activeModalWidget() == nullptr; },
        QStringLiteral("the sheet closed")));

    ASSERT_TRUE(person.click(Person::around(propose, QStringLiteral("asset-detail-action-propose"))));
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("POST", detailRoadProposePath).size() == 1; },
        QStringLiteral("the asset proposed on the backend")));
    const QString proposed = QStringLiteral("Social Creative \u00B7 Proposed \u00B7 version 3 of 3");
    ASSERT_TRUE(person.waitUntil([&] { return bool(scrollAssetDetailTo(person, proposed, 1)); },
        QStringLiteral("the asset shown as proposed")));
    person.look(QStringLiteral("proposed"));
    // The bar offers the next step once it has read the proposal back.
    EXPECT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Approve")); },
        QStringLiteral("the proposed asset's next step")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetDetailRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
