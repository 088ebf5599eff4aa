#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/AssetAgentSendOpening.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/support/OpenedLinks.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AssetAppSendRoad : public testing::TestWithParam<QSize>
{};

const QString appSendRoadBrief = QStringLiteral("Checkout summary brief");
const QByteArray appSendRoadPath = "/api/v1/assets/a55e7c0d-0008-4e00-8000-000000000008/app-sends";

// A person sends the Studio wyrle's approved brief to the wyrle's Notion:
// the sheet says where it goes and what goes, the copy is made once, and
// "Open in Notion" opens the new page in the browser.
TEST_P(AssetAppSendRoad, APersonSendsAnAssetToNotionAndOpensTheCopy)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-app-send-road"));
    ASSERT_TRUE(app.launch());
    test::OpenedLinks opened;
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(switchToStudio(person));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(
        person.waitUntil([&] { return person.seesText(appSendRoadBrief); }, QStringLiteral("to see the brief")));
    ASSERT_TRUE(person.click(appSendRoadBrief));

    // Notion is offered once the wyrle's apps are in, as a button or in "Send To".
    const QString notion = QStringLiteral("Notion\u2026");
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(notion) || person.seesText(QStringLiteral("Send To")); },
        QStringLiteral("the brief's actions")));
    if (person.seesText(notion))
        ASSERT_TRUE(person.click(notion));
    else
        ASSERT_TRUE(chooseAssetSendTo(person, notion));

    ASSERT_TRUE(person.waitToSee(QStringLiteral("Send to Notion")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Studio handbook")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Where it goes")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Studio Notion (demo@example.com)")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Implementation Brief \u00b7 Approved")));
    person.look(QStringLiteral("sheet"));

    ASSERT_TRUE(person.click(QStringLiteral("Send")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Sent to Notion")));
    EXPECT_TRUE(person.seesText(QStringLiteral("The copy is listed in the asset's Sent To section.")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Cancel")));
    const QList<fake::Request> sends = app.backend().requests("POST", appSendRoadPath);
    ASSERT_EQ(sends.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(sends.constFirst().body).object();
    EXPECT_EQ(sent.value(QStringLiteral("app")).toString(), QStringLiteral("notion"));
    EXPECT_EQ(sent.value(QStringLiteral("parent_page_id")).toString(),
        QStringLiteral("9a6e5100-0001-4a00-8000-000051000002"));
    EXPECT_FALSE(sends.constFirst().header("Idempotency-Key").isEmpty());
    person.look(QStringLiteral("sent"));

    // The asset's own Sent To lists the copy too, behind the sheet: the sheet's button opens it.
    QWidget *openInSheet = nullptr;
    for (QWidget *seen : person.seenWithText(QStringLiteral("Open in Notion"))) {
        if (Person::around(seen, QStringLiteral("AssetAppSendSheet")))
            openInSheet = seen;
    }
    ASSERT_TRUE(person.click(openInSheet));
    ASSERT_TRUE(person.waitUntil([&] { return !opened.opened.isEmpty(); }, QStringLiteral("the copy opened")));
    EXPECT_EQ(opened.opened.constFirst().host(), QStringLiteral("www.notion.so"));
    EXPECT_TRUE(person.seesText(QStringLiteral("Sent to Notion")));

    ASSERT_TRUE(person.click(QStringLiteral("Done")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Sent to Notion")); },
        QStringLiteral("the sheet closed")));
    // The copy is listed in the brief's Sent To, further down its form.
    QPointer<QWidget> madeBy = person.waitToSee(QStringLiteral("Made by"));
    ASSERT_TRUE(madeBy);
    EXPECT_TRUE(person.scrollUntil(
        madeBy, -1, [&] { return person.seesText(QStringLiteral("Open in Notion")); },
        QStringLiteral("the copy listed in Sent To")));
    person.look(QStringLiteral("listed"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetAppSendRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
