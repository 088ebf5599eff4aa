#include "app/root/HomeView.h"

#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "tests/viewmodels/shell/HomeControllerFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

using HomeViewTest = test::HomeControllerFixture;

TEST_F(HomeViewTest, TheViewStartsItsSessionsControllerAndTheHandOffFollowsTheNavigator)
{
    leaveSnapshot({test::homeWyrle("w1", true), test::homeWyrle("w2")});
    providerAccounts.answer({});
    auto view = std::make_unique<HomeView>(homeDependencies());
    HomeController &home = view->controller();
    EXPECT_EQ(view->objectName(), u8("HomeView"));

    ASSERT_TRUE(test::pumpUntil([&] { return home.state().didLoadInitialData(); }));
    ASSERT_TRUE(home.handoff().place());
    EXPECT_EQ(home.handoff().place()->wyrleId, u8("w1"));
    home.navigator().selectWyrle(u8("w2"));
    EXPECT_EQ(home.handoff().place()->wyrleId, u8("w2"));
    view.reset();
}

} // namespace
