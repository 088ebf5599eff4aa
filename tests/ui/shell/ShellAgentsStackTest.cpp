/*
 * Takes one agents stack through a chain of pushes and pops and compares the pages it holds with
 * the analytics it reports. The makers passed in build simple named pages that carry their
 * arguments as properties, so the test reads what the stack handed over and calls the callbacks
 * stored there. The steps build on each other: `analytics.take()` returns what was reported since
 * the previous take, and a page left on the stack would shift the later checks.
 */
#include "ui/shell/ShellAgentsStack.h"

#include "models/workspace/Thread.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tests/ui/NamedSheets.h"
#include "tests/ui/NamedShellPanes.h"
#include "viewmodels/shell/ShellAgentsStackModel.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace quorell {
namespace {

// Object names from the bottom of the stack to the top, so the agents page comes first.
QStringList agentsStackPageNames(const ShellAgentsStack &stack)
{
    QStringList names;
    for (int index = 0; index < stack.pages().count(); ++index)
        names << stack.pages().widget(index)->objectName();
    return names;
}

TEST(ShellAgentsStack, PushesAndPopsPagesAndReportsOnlyItsOwnMoves)
{
    test::RecordedSurfaceViews analytics;
    Wyrle wyrle;
    wyrle.id = QStringLiteral("w-1");
    wyrle.name = QStringLiteral("Studio");
    // A list instead of a flag, so that both the value and the number of calls are checked.
    QList<bool> openedFormClosings;
    QList<AgentFormRequest> formRequests;
    const MakeAgentForm named = test::namedAgentForm();
    const MakeAgentForm makeForm = [&](AgentFormRequest request, QWidget *parent) {
        // The copy has to be stored before the request is moved into the real maker. The test
        // later calls the callbacks kept in this copy to act as the form.
        formRequests.append(request);
        return named(std::move(request), parent);
    };
    // The callbacks capture the lists above by reference, so these are declared before the stack
    // and outlive it.
    ShellAgentsStack stack(wyrle, analytics.service(), makeForm, test::namedAgentsStackMakers(),
        {.roleId = QStringLiteral("r-9"),
            .entryPoint = AnalyticsEntryPoint::deepLink,
            .onOpenedFormClosed = [&](bool withoutSaving) { openedFormClosings << withoutSaving; }});
    stack.resize(640, 420);
    // Without a shown window `isVisible` would be false for the back button in any state.
    stack.show();

    // The agents page, with what it was given.
    QWidget &agents = *stack.pages().currentWidget();
    ASSERT_EQ(agents.objectName(), QStringLiteral("WyrleAgentsView"));
    EXPECT_EQ(agents.property("wyrle").value<Wyrle>().id, QStringLiteral("w-1"));
    // The type asked of `value` has to match the stored one exactly. QVariant returns a
    // default-constructed value for a type it can't convert, which here would be an empty
    // optional.
    EXPECT_EQ(agents.property("openingRoleId").value<std::optional<QString>>(), QStringLiteral("r-9"));
    EXPECT_EQ(agents.property("openingEntryPoint").value<std::optional<AnalyticsEntryPoint>>(),
        AnalyticsEntryPoint::deepLink);
    // Calls the callback as the page would, and the flag has to come out at the opener's own
    // callback.
    agents.property("onOpenedFormClosed").value<std::function<void(bool)>>()(true);
    EXPECT_EQ(openedFormClosings, QList<bool>{true});
    auto *back = stack.findChild<QToolButton *>(QStringLiteral("agentsStackBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isVisible());

    // The agents page opens a form through its own binding: no report.
    using Path = QList<PathRoute>;
    // The path leaves out the agents page: one route in it makes two pages on the stack.
    agents.property("setPath").value<std::function<void(Path)>>()({PathRoute::editAgent(QStringLiteral("r-9"))});
    EXPECT_EQ(agentsStackPageNames(stack),
        (QStringList{QStringLiteral("WyrleAgentsView"), QStringLiteral("AgentFormView")}));
    QWidget *form = stack.pages().currentWidget();
    EXPECT_EQ(form->property("mode"), QStringLiteral("edit"));
    EXPECT_EQ(form->property("roleId"), QStringLiteral("r-9"));
    EXPECT_TRUE(back->isVisible());

    // Stops the test here if no form was requested, since the next lines index the list.
    ASSERT_EQ(formRequests.size(), 1);
    EXPECT_EQ(formRequests[0].mode, AgentFormMode::edit(QStringLiteral("r-9")));
    EXPECT_FALSE(formRequests[0].onCancel) << "Cancel dismisses";

    // Saved, then popped with the back button: silent.
    formRequests[0].onFinished();
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(stack.pages().count(), 1);
    EXPECT_TRUE(analytics.take().isEmpty());

    // A form that dismisses itself pops as the back action does.
    stack.push(PathRoute::addAgent());
    EXPECT_EQ(formRequests.last().mode, AgentFormMode::add(QStringLiteral("w-1")));
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("agent_form inline")});
    // Unlike the saved form above, this one goes without `onFinished`, and the page it uncovers is
    // reported.
    formRequests.last().dismiss();
    EXPECT_EQ(stack.pages().count(), 1);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("agents unknown")});

    // The stack's own links report; the member's page goes once its thread exists.
    stack.push(PathRoute::people());
    // The QPointer turns null if the page is deleted, so the later comparison fails cleanly
    // instead of matching a reused address.
    const QPointer<QWidget> people = stack.pages().currentWidget();
    stack.push(PathRoute::member(WyrleMember{.userId = QStringLiteral("u-2")}));
    QWidget *draft = stack.pages().currentWidget();
    EXPECT_EQ(draft->objectName(), QStringLiteral("MobileDraftWyrleChatView"));
    EXPECT_EQ(draft->property("participantUserIds").value<QSet<QString>>(), QSet<QString>{QStringLiteral("u-2")});
    EXPECT_EQ(analytics.take(), (QStringList{QStringLiteral("people inline"), QStringLiteral("new_thread inline")}));
    test::saveGrab(stack, QStringLiteral("shell-agents-stack-member"));

    // `value` returns a copy of the function, which stays alive through the call even though the
    // call removes the page that held it. `draft` is not used after this.
    draft->property("onThreadCreated").value<std::function<void(const Thread &)>>()(Thread{});
    EXPECT_EQ(agentsStackPageNames(stack),
        (QStringList{QStringLiteral("WyrleAgentsView"), QStringLiteral("WyrlePeopleView")}));
    EXPECT_EQ(stack.pages().currentWidget(), people.data()) << "the page beneath is kept";

    // The back shortcut pops through the path and reports the page beneath.
    stack.backAction().trigger();
    EXPECT_EQ(stack.pages().currentWidget(), &agents);
    // Nothing was taken since the two pushes, so the single entry also proves that removing the
    // member's page reported nothing.
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("agents unknown")});
    EXPECT_FALSE(back->isVisible());
}

} // namespace
} // namespace quorell
