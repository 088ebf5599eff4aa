// The desktop's agent-link place in the assembled app: the agent's form
// opens at once, and once it closes, cancelled or saved, the place goes
// back to the wyrle's agents.

#include "app/AppRoot.h"
#include "models/workspace/WorkspaceTab.h"
#include "tests/app/root/DemoHome.h"
#include "tests/support/LogCapture.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/agents/AgentFormView.h"
#include "ui/shell/DesktopLayout.h"
#include "ui/shell/ShellContentView.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The demo's Studio wyrle and its editing agent.
const QString agentLinkStudio = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString agentLinkEditor = QStringLiteral("d4e5f6a7-0002-4b00-8000-000000000002");

// Gives each test a whole app over its own demo backend, with the demo home open and its first
// data loaded, so a test body can navigate at once. The steps of SetUp build on one another: the
// backend listens before the root is made from its keys, and home must exist before its layout is
// asked for.
class AppRootAgentLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
        home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
        ASSERT_TRUE(test::pumpUntil([&] { return home->controller().state().didLoadInitialData(); }));
        layout = qobject_cast<DesktopLayout *>(home->layoutView());
        ASSERT_TRUE(layout);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, and root is still null if
        // the backend could not listen.
        if (root) {
            EXPECT_TRUE(test::signOutOfDemoHome(*root));
        }
    }

    ShellContentModel &content() { return layout->content()->model(); }

    // Opens the editor's link place; its form once it shows.
    QPointer<AgentFormView> openEditorLink()
    {
        const WorkspaceTabType type = WorkspaceTabType::editRole(agentLinkEditor);
        // The place as an agent link names it.
        const WorkspaceTab tab(QStringLiteral("edit-role-") + agentLinkEditor, type, QStringLiteral("Edit Editor"));
        home->controller().navigator().openPlace(tab, agentLinkStudio);
        QPointer<AgentFormView> form;
        // The result of the wait is dropped here. Callers judge by the returned pointer, which is
        // null when no form turned up and becomes null later if the form is deleted.
        test::pumpUntil([&] {
            form = root->mainWindow().findChild<AgentFormView *>();
            return form && form->isVisible();
        });
        return form;
    }

    bool showsStudioAgents()
    {
        return test::pumpUntil([&] {
            // The choice may hold no place at all, so the optional is tested before its id is
            // read.
            const std::optional<WorkspaceTab> &place = content().choice().place;
            return place && place->id() == QStringLiteral("wyrle-agents-") + agentLinkStudio;
        });
    }

    // Members are destroyed from the last to the first, so the root goes before the folder and the
    // backend it was built on.
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    QPointer<HomeView> home;
    DesktopLayout *layout = nullptr;
};

TEST_F(AppRootAgentLink, TheLinkedFormClosingCancelledOrSavedClosesItsPlace)
{
    // Both rounds run in one app: the second opens the link again from the agents page that the
    // first went back to.
    for (const QString button : {QStringLiteral("agent-form-cancel"), QStringLiteral("agent-form-save")}) {
        QPointer<AgentFormView> form = openEditorLink();
        ASSERT_TRUE(form) << button.toStdString();
        auto *press = form->findChild<QPushButton *>(button);
        ASSERT_TRUE(press);
        // A click on a disabled button does nothing, so the press waits until the form enables it.
        ASSERT_TRUE(test::pumpUntil([&] { return press->isEnabled(); })) << button.toStdString();
        press->click();
        EXPECT_TRUE(showsStudioAgents()) << button.toStdString();
        // A closed form may be deleted or just hidden. The QPointer turns null in the first case,
        // so both count as closed.
        EXPECT_TRUE(test::pumpUntil([&] { return !form || !form->isVisible(); })) << button.toStdString();
    }
}

// The add-agent place: Cancel goes back to the wyrle's agents and reports
// that page as reached from inside the content.
TEST_F(AppRootAgentLink, CancellingTheAddAgentPlaceReportsTheAgentsPageItGoesBackTo)
{
    // The captured events are debug lines of this logging category, so it is switched on before
    // the place opens.
    QLoggingCategory::setFilterRules(QStringLiteral("quorell.analytics.debug=true"));
    test::LogCapture events;
    home->controller().navigator().openPlace(*WorkspaceTab::from(WorkspaceTabType::addRole(agentLinkStudio)),
        agentLinkStudio);
    QPointer<AgentFormView> form;
    ASSERT_TRUE(test::pumpUntil([&] {
        form = root->mainWindow().findChild<AgentFormView *>();
        return form && form->isVisible();
    }));
    // Drops what opening the form logged, so that only events after the cancel can match.
    events.clear();
    auto *cancel = form->findChild<QPushButton *>(QStringLiteral("agent-form-cancel"));
    ASSERT_TRUE(cancel);
    cancel->click();
    EXPECT_TRUE(showsStudioAgents());
    // Both fragments must stand in the same line; two events with one fragment each would not
    // count.
    const bool reported = std::any_of(events.lines().cbegin(), events.lines().cend(), [](const QString &line) {
        return line.contains(QStringLiteral("\"event\":\"surface_view\""))
            && line.contains(QStringLiteral("\"entry_point\":\"inline\""));
    });
    // Filter rules hold for the whole process, so they are put back before the test ends.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(reported) << events.lines().join(u'\n').toStdString();
}

} // namespace
} // namespace quorell
