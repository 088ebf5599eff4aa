#include "app/root/SidebarAssembly.h"

#include "tests/app/root/DemoHome.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/sidebar/ShellSidebar.h"
#include "ui/sidebar/SidebarLabelRow.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"
#include "viewmodels/sidebar/WyrleSwitcher.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The demo's default wyrle, with "Weekly planning" and the newer "Reading list".
const QString sidebarDemoWyrle = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");

QStringList sidebarRowTitles(const ShellSidebarModel &model)
{
    QStringList titles;
    for (const ShellSidebarThreadRow &row : model.threadRows())
        titles << model.rowTitle(row.thread);
    return titles;
}

TEST(SidebarAssembly, TheSignedInWindowsSidebarListsTheSelectedWyrlesThreads)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = test::makeTestRoot(folder, test::demoKeys(backend));
    const QPointer<HomeView> home = test::openDemoHome(*root);
    ASSERT_TRUE(home);
    ASSERT_TRUE(test::pumpUntil([&] { return home->controller().navigator().selectedWyrleId() == sidebarDemoWyrle; }));

    QPointer<ShellSidebar> sidebar;
    ASSERT_TRUE(test::pumpUntil([&] {
        sidebar = root->mainWindow().findChild<ShellSidebar *>(QStringLiteral("ShellSidebar"));
        return sidebar != nullptr;
    }));
    ShellSidebarModel &model = sidebar->model();
    ASSERT_TRUE(test::pumpUntil([&] { return sidebarRowTitles(model).size() == 2; }));
    // Newest first.
    EXPECT_EQ(sidebarRowTitles(model), (QStringList{QStringLiteral("Reading list"), QStringLiteral("Weekly planning")}));
    // The switcher names the selected wyrle and the account row the user.
    EXPECT_EQ(model.switcher().header().currentWyrle->id, sidebarDemoWyrle);
    EXPECT_FALSE(sidebar->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-account"))->title().isEmpty());
    test::saveGrab(root->mainWindow(), QStringLiteral("SidebarAssembly-demo-window"));

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
    EXPECT_FALSE(sidebar);
}

} // namespace
} // namespace quorell
