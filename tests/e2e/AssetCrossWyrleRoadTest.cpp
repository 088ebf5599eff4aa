#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AssetCrossWyrleRoad : public testing::TestWithParam<QSize>
{};

const QByteArray crossWyrleRoadPrepare =
    "/api/v1/assets/a55e7c0d-0003-4e00-8000-000000000003/actions/cross-wyrle-handoff";

// The finalize calls of any transfer: the agent started once.
qsizetype crossWyrleRoadFinalizes(const fake::FakeBackend &backend)
{
    qsizetype count = 0;
    for (const fake::Request &request : backend.requests())
        count += request.method == "POST" && request.target.startsWith("/api/v1/asset-transfers/")
            && request.target.endsWith("/finalize");
    return count;
}

// A person sends the approved interview notes of their own wyrle to the
// Studio's editor: the sheet from the asset's menu, the other wyrle chosen,
// its thread and agent taken as offered, the copy confirmed; the Studio's
// thread opens.
TEST_P(AssetCrossWyrleRoad, APersonCopiesAnAssetIntoAnotherWyrleAndLandsInItsThread)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-cross-wyrle-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitToSeeItem(QStringLiteral("Customer interview notes")));
    // The cards of the grid each open the asset's menu.
    ASSERT_TRUE(person.click(QStringLiteral("Grid")));
    QPointer<QWidget> notes = person.waitToSee(QStringLiteral("Customer interview notes"));
    ASSERT_TRUE(notes);
    ASSERT_TRUE(person.rightClick(notes));
    ASSERT_TRUE(person.waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
        QStringLiteral("the asset's menu")));
    ASSERT_TRUE(person.click(QStringLiteral("Send To")));
    ASSERT_TRUE(person.waitUntil(
        [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && menu->objectName() == QLatin1String("asset-send-to");
        },
        QStringLiteral("the Send To menu")));
    ASSERT_TRUE(person.click(QStringLiteral("Another Wyrle\u2026")));

    ASSERT_TRUE(person.waitToSee(QStringLiteral("Send to Another Wyrle")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Choose a wyrle")));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("re-encrypted by Quorell under a new key for that wyrle")));
    person.look(QStringLiteral("sheet"));

    ASSERT_TRUE(person.click(QStringLiteral("Choose a wyrle")));
    ASSERT_TRUE(person.click(QStringLiteral("Studio")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Launch checklist")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Editor")));
    person.look(QStringLiteral("destination"));

    ASSERT_TRUE(person.click(QStringLiteral("Send\u2026")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Send a copy from Ombry to Studio?")));
    person.look(QStringLiteral("confirmation"));
    ASSERT_TRUE(person.click(QStringLiteral("Copy and Send")));

    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Send to Another Wyrle")); },
        QStringLiteral("the sheet closed")));
    EXPECT_EQ(app.backend().requests("POST", crossWyrleRoadPrepare).size(), 1);
    EXPECT_EQ(crossWyrleRoadFinalizes(app.backend()), 1);
    // The window moves to the Studio, on the thread the copy went to. The
    // narrow layout's bar names that thread by the proposal it discusses.
    if (seesTheNarrowLayout(person)) {
        ASSERT_TRUE(person.waitToSee(QStringLiteral("Move the Studio launch to Thursday")));
        person.look(QStringLiteral("thread"));
        EXPECT_TRUE(waitToSeeTheOpenWyrle(person, QStringLiteral("Studio")));
    } else {
        ASSERT_TRUE(person.waitToSee(QStringLiteral("Studio \u2014 Launch checklist")));
        EXPECT_TRUE(person.seesText(QStringLiteral("Wyrle: Studio")));
        person.look(QStringLiteral("thread"));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetCrossWyrleRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
