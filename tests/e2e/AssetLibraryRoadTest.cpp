#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AssetLibraryRoad : public testing::TestWithParam<QSize>
{};

const QString assetRoadProposalPath = QStringLiteral("/api/v1/asset-proposals/9e1f0c2a-0001-4b00-8000-000000000001");

// A person opens their wyrle's assets, picks the proposed checklist and
// deletes its proposal after the question; the checklist stays listed.
TEST_P(AssetLibraryRoad, APersonDeletesTheProposalOfAnAssetAfterConfirming)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-library-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    for (const QString &title : {QStringLiteral("Planning board layout"), QStringLiteral("Launch checklist"),
             QStringLiteral("Customer interview notes")})
        ASSERT_TRUE(person.waitUntil([&] { return person.seesText(title); }, QStringLiteral("to see ") + title));
    EXPECT_TRUE(person.seesText(QStringLiteral("New Asset\u2026")));
    person.look(QStringLiteral("assets"));

    ASSERT_TRUE(person.click(QStringLiteral("Launch checklist")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("More")));
    person.look(QStringLiteral("inspector"));

    // Cancel first: nothing goes to the backend. The menu offers the deletion
    // once the pane knows the asset's proposal.
    ASSERT_TRUE(person.waitUntil(
        [&] { return bool(person.choose(QStringLiteral("More"), QStringLiteral("Delete Proposal\u2026"))); },
        QStringLiteral("the proposal's deletion in More")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral(
        "Everyone on the thread sees that it was deleted. Its assets stay in the library with their status.")));
    person.look(QStringLiteral("question"));
    ASSERT_TRUE(person.click(QStringLiteral("Cancel")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Delete this proposal?")); },
        QStringLiteral("the question closed")));
    EXPECT_TRUE(app.backend().requests("DELETE", assetRoadProposalPath.toUtf8()).isEmpty());

    ASSERT_TRUE(person.choose(QStringLiteral("More"), QStringLiteral("Delete Proposal\u2026")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Delete this proposal?")));
    ASSERT_TRUE(person.click(QStringLiteral("Delete Proposal")));
    ASSERT_TRUE(
        person.waitUntil([&] { return app.backend().requests("DELETE", assetRoadProposalPath.toUtf8()).size() == 1; },
            QStringLiteral("the proposal deleted on the backend")));
    // The list reloads: the checklist stays, its question gone.
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Delete this proposal?")); },
        QStringLiteral("the question closed after deleting")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Launch checklist")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Couldn't Delete the Proposal")));
    person.look(QStringLiteral("deleted"));
}

// In a window narrowed to a phone's width, the wyrle's assets open from the
// places row of the chats tab, the controls wrapping above the list.
TEST_P(AssetLibraryRoad, APersonOpensTheAssetsInTheNarrowLayout)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-library-narrow-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    person.resizeWindow(QSize(420, 760));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenWithText(QStringLiteral("On me")).isEmpty(); },
        QStringLiteral("the narrow layout's tab bar")));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Launch checklist")); },
        QStringLiteral("to see the checklist")));
    QPointer<QWidget> create = person.waitToSee(QStringLiteral("New Asset\u2026"));
    ASSERT_TRUE(create);
    EXPECT_TRUE(person.seesFully(*create));
    person.look(QStringLiteral("narrow-assets"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetLibraryRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
