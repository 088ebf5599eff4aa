/*
 * Shows the agents page over a model whose role, member and delete calls wait until the test
 * answers them, so each loading, failing or finished state can be held and looked at. show()
 * builds the page and returns with the first role load still open; answerAgents() must follow
 * before there are rows to use. Forms are replaced by empty dialogs that keep their request, which
 * lets a test play the form's part by calling the finish callback itself. Navigation is recorded
 * too: the page writes to the fixture's path or adds to its links, and the tests read both.
 */
#include "ui/agents/WyrleAgentsView.h"

#include "base/async/Cancelled.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "services/account/BackendUser.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "ui/agents/AgentListRow.h"
#include "viewmodels/agents/AgentModelChoices.h"
#include "viewmodels/agents/WyrleAgentsPageModel.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// Builds a role as the backend would give it. An empty optional stands for an agent without
// instructions, without its own connection or without a model; the icon is the same for all.
Role agentsViewRole(const char *id, const char *name, std::optional<QString> prompt, std::optional<QString> accountId,
    std::optional<QString> model)
{
    Role role;
    role.id = u8(id);
    role.name = u8(name);
    role.systemPrompt = std::move(prompt);
    role.providerAccountId = std::move(accountId);
    role.model = std::move(model);
    role.iconSymbol = u8("pencil");
    role.iconTint = u8("moss");
    return role;
}

// The page over calls the test answers, its forms made as empty dialogs
// that record what they were asked for.
class WyrleAgentsViewTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The page goes first, so the deletes failed next have no shown page left to update. The
        // pumping then lets whatever waited on them finish while the fixture's members still
        // exist.
        view.reset();
        deletes.failWaiting(std::make_exception_ptr(Cancelled()));
        test::pumpEvents();
    }

    // Opens the page for a shared or personal wyrle and leaves its role load unanswered. The
    // ASSERT lines return from this function and not from the test that called it.
    void show(WyrleType type, bool compact = false)
    {
        Wyrle wyrle;
        wyrle.id = u8("w-1");
        wyrle.name = u8("Studio");
        wyrle.wyrleType = type;
        // This account and the "gpt-x" metadata below belong together: a role with "acct-1" and
        // "gpt-x" gets the line "GPT X · Work key".
        ProviderAccount account;
        account.id = u8("acct-1");
        account.displayName = u8("Work key");
        auto *model = new WyrleAgentsPageModel(
            {
                .loadRoles = [this](QString wyrleId,
                                 CancellationToken token) { return roleLoads.take(wyrleId, std::move(token)); },
                .deleteRole = [this](QString roleId,
                                  CancellationToken token) { return deletes.take(roleId, std::move(token)); },
                .members = [this](QString wyrleId, bool,
                               CancellationToken token) { return memberLoads.take(wyrleId, std::move(token)); },
                .backendUser = backendUser,
                .analytics = analytics.service(),
                .notifications = bus,
                .choices = std::make_shared<AgentModelChoices>(AgentModelChoices::Dependencies{
                    .currentSession =
                        [] { return std::optional(AgentModelChoices::SessionIdentity{.firebaseUserID = u8("u-me")}); },
                    .listAccounts = [account](CancellationToken) -> QCoro::Task<QList<ProviderAccount>> {
                        co_return QList<ProviderAccount>{account};
                    },
                    .fetchWyrleAccounts = [](QString, CancellationToken) -> QCoro::Task<WyrleProviderAccounts> {
                        co_return WyrleProviderAccounts{};
                    },
                    .wyrleName = [](const QString &) { return std::optional<QString>(); },
                    .refreshCatalog = [](QString, AgentModelChoices::ModelRead) -> QCoro::Task<void> { co_return; },
                    .initializationStatus = [](QString accountId, AgentModelChoices::ModelRead)
                        -> QCoro::Task<ProviderInitializationStatus> {
                        ProviderInitializationStatus status;
                        status.providerAccountId = accountId;
                        status.modelMetadata = {ModelMetadata{.id = u8("gpt-x"), .name = u8("GPT X")}};
                        co_return status;
                    },
                    .readClaudeTools = [](QString, QString) -> QCoro::Task<ClaudeToolsAllowance> { co_return {}; },
                    .turnOn = [](QString, QString) -> QCoro::Task<void> { co_return; },
                }),
            },
            {
                .wyrle = wyrle,
                .path = {.get = [this] { return path; }, .set = [this](const QList<PathRoute> &p) { path = p; }},
                .openLink = [this](const PathRoute &route) { links.append(route); },
            });
        view = std::make_unique<WyrleAgentsView>(model,
            WyrleAgentsView::Services{
                .makeForm = [this](AgentFormRequest request, QWidget *parent) -> QDialog * {
                    auto *form = new QDialog(parent);
                    form->setObjectName(QStringLiteral("AgentFormView"));
                    formRequests.append(request);
                    return form;
                },
                .compact = compact,
            });
        view->resize(720, 760);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The page's first role load has to have arrived, because answerAgents() takes the last
        // call in the list, which must not be empty.
        ASSERT_TRUE(test::pumpUntil([&] { return !roleLoads.calls.isEmpty(); }));
    }

    // Answers the latest role load and pumps, so the rows are there when this returns.
    void answerAgents(QList<Role> roles)
    {
        roleLoads.calls.last().reply.finish(std::move(roles));
        test::pumpEvents();
    }

    // Leaves out empty labels and those hidden within the page, so a text missing from the list is
    // one the page doesn't show, even if a label for it exists.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            if (label->isVisibleTo(view.get()) && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }

    // Finds a button by object name unless another type is given, and returns null when there is
    // none.
    template <typename T = QAbstractButton>
    T *named(const QString &name) const
    {
        return view->findChild<T *>(name);
    }

    // Top to bottom, what the page shows.
    int topOf(const QWidget &widget) const { return widget.mapTo(view.get(), QPoint(0, 0)).y(); }

    const test::AppTheme theme;
    test::RecordedSurfaceViews analytics;
    NotificationBus bus;
    BackendUser backendUser{User{.id = u8("u-me")}};
    test::DeferredCalls<QList<Role>> roleLoads;
    test::DeferredCalls<void> deletes;
    test::DeferredCalls<QList<WyrleMember>> memberLoads;
    // The path starts with the agents page alone, so a size of two later means that one route was
    // pushed.
    QList<PathRoute> path{PathRoute::agents()};
    QList<PathRoute> links;
    QList<AgentFormRequest> formRequests;
    // Declared last and so destroyed first, before the path, links and calls that the page's
    // callbacks refer to, should the tear-down not have reset it already.
    std::unique_ptr<WyrleAgentsView> view;
};

TEST_F(WyrleAgentsViewTest, aSharedWyrleShowsItsPeopleBetweenTheHeaderAndTheAgents)
{
    show(WyrleType::shared);
    EXPECT_EQ(view->windowTitle(), u8("Agents & People"));
    // The first prompt begins with an empty line, has spaces around its text and goes on after a
    // line break. The page is expected to show "Edits the studio's drafts." from it: the first
    // line with text, trimmed.
    answerAgents(
        {agentsViewRole("r-1", "Editor", u8("\n  Edits the studio's drafts.  \r\nMore"), u8("acct-1"), u8("gpt-x")),
            agentsViewRole("r-2", "<b>Scout</b>", std::nullopt, std::nullopt, std::nullopt)});
    // The page's two member loads at its appearance: the later started one answers.
    ASSERT_TRUE(test::pumpUntil([&] { return memberLoads.calls.size() == 2; }));
    memberLoads.calls.first().reply.fail(std::make_exception_ptr(Cancelled()));
    // Each member covers a case. "u-me" is the signed-in user and is left out, "ADMIN" becomes
    // "Admin" whatever its case, and the person without a name is listed by email, with the role
    // "guest" shown as "Member".
    memberLoads.calls.last().reply.finish({WyrleMember{.userId = u8("u-me"), .role = u8("owner"), .name = u8("Me")},
        WyrleMember{.userId = u8("u-2"), .role = u8("ADMIN"), .email = u8("mira@example.com"), .name = u8("Mira Holt")},
        WyrleMember{.userId = u8("u-3"), .role = u8("guest"), .email = u8("ben@example.com")}});
    // The model line and the people come from separate loads that may finish in either order, so
    // the test waits for both before it reads the page.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return shownTexts().contains(u8("GPT X \u00b7 Work key")) && shownTexts().contains(u8("Mira Holt")); }));

    const QStringList texts = shownTexts();
    for (const QString &text : {u8("Agents"), u8("Each agent answers with its own model and instructions."),
             u8("Invite another human"), u8("Collaborators join through Activity"), u8("People"), u8("Mira Holt"),
             u8("Admin"), u8("ben@example.com"), u8("Member"), u8("Edits the studio's drafts."), u8("<b>Scout</b>")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    EXPECT_FALSE(texts.contains(u8("Me"))) << "the signed-in person is not listed";
    // Hidden labels are checked here as well, since one of them could be shown later with a name
    // from the backend.
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }

    // Header, people, "Add Agent", the agents in order.
    const QList<AgentListRow *> rows = view->agentRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->role().id, u8("r-1"));
    QWidget *people = view->findChild<QWidget *>(u8("agentsPeopleArea"));
    ASSERT_NE(people, nullptr);
    const QLabel *title = nullptr;
    // The title is found by its text, and the last match counts if several labels read "Agents".
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        if (label->text() == u8("Agents"))
            title = label;
    }
    ASSERT_NE(title, nullptr);
    EXPECT_LT(topOf(*title), topOf(*people));
    EXPECT_LT(topOf(*people), topOf(*named(u8("agentsAddAgent"))));
    EXPECT_LT(topOf(*named(u8("agentsAddAgent"))), topOf(*rows[0]));
    EXPECT_LT(topOf(*rows[0]), topOf(*rows[1]));
    test::grabAndSave(*view, QStringLiteral("WyrleAgentsViewShared"));

    // A member starts a thread with them; the invitation opens the people page.
    test::clickThroughWindow(*named(u8("agentsMember-u-2")));
    // Choosing a member extends the page's own path, from the agents page to that member's thread,
    // whereas the invitation below goes through the link callback.
    ASSERT_EQ(path.size(), 2);
    EXPECT_EQ(path.last().memberPayload()->userId, u8("u-2"));
    test::clickThroughWindow(*named(u8("agentsInvitePeople")));
    EXPECT_EQ(links, QList<PathRoute>{PathRoute::people()});
}

TEST_F(WyrleAgentsViewTest, aPersonalWyrleInTheNarrowLayoutHasNoPeopleAndNoLargeTitle)
{
    // The second argument asks for the narrow layout. The window title still says "Agents", but no
    // label in the page repeats it.
    show(WyrleType::personal, true);
    EXPECT_EQ(view->windowTitle(), u8("Agents"));
    answerAgents({});
    const QStringList texts = shownTexts();
    EXPECT_FALSE(texts.contains(u8("Agents")));
    EXPECT_TRUE(texts.contains(u8("Each agent answers with its own model and instructions.")));
    EXPECT_FALSE(texts.contains(u8("Invite another human")));
    // The people area is not just hidden: for a personal wyrle the members are never asked for,
    // even after the agents have arrived.
    EXPECT_TRUE(memberLoads.calls.isEmpty());
}

TEST_F(WyrleAgentsViewTest, rowsOpenTheEditFormAndAskBeforeDeleting)
{
    show(WyrleType::personal);
    answerAgents({agentsViewRole("r-1", "Editor", std::nullopt, std::nullopt, u8("raw-model"))});
    // value(0) gives null for an empty list, so a missing row fails the check below instead of
    // reading past the end.
    AgentListRow *row = view->agentRows().value(0);
    ASSERT_NE(row, nullptr);

    // "Add Agent" and a row's click open their forms as sheets.
    test::clickThroughWindow(*named(u8("agentsAddAgent")));
    ASSERT_NE(view->formSheet(), nullptr);
    EXPECT_TRUE(formRequests.last().mode.isAdd());
    // The mode's id depends on its kind: the wyrle's id when adding, the role's id when editing,
    // as the row's click shows further down.
    EXPECT_EQ(formRequests.last().mode.id, u8("w-1"));
    // Rejecting stands for a cancelled form. The page has to drop the sheet and also clear its
    // adding state.
    view->formSheet()->reject();
    test::pumpEvents();
    EXPECT_EQ(view->formSheet(), nullptr);
    EXPECT_FALSE(view->model().adding());

    test::clickThroughWindow(*row);
    ASSERT_NE(view->formSheet(), nullptr);
    EXPECT_EQ(formRequests.last().mode, AgentFormMode::edit(u8("r-1")));
    // A finished form reloads the agents and closes.
    formRequests.last().onFinished();
    // The callback runs before the dialog is accepted, the same order in which the real form
    // reports its finish and then closes.
    view->formSheet()->accept();
    // The first load came from show(), so a second one means the finish asked for the agents
    // again. It stays unanswered, and the row is used further on, so the page must keep its rows
    // during a reload.
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 2; }));
    EXPECT_FALSE(view->model().editing());

    // "Delete…" of the row's menu asks; Cancel sends nothing.
    QMenu &menu = row->contextMenu();
    // The menu isn't popped up. Emitting the signal by hand runs what a real opening would run,
    // before the entries are read.
    Q_EMIT menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), u8("Edit…"));
    // The question has to open without blocking, or this call would not return and the test could
    // not press its buttons.
    menu.actions()[1]->trigger();
    auto *question = qobject_cast<QMessageBox *>(view->deleteQuestion());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), u8("Delete Editor?"));
    // Both names are filled in: "Editor" from the role and "Studio" from the wyrle.
    EXPECT_EQ(question->informativeText(), u8("Its threads keep their replies. Editor stops answering in Studio."));
    test::grabAndSave(*question, QStringLiteral("WyrleAgentsDeleteQuestion"));
    question->button(QMessageBox::Cancel)->click();
    test::pumpEvents();
    EXPECT_EQ(view->deleteQuestion(), nullptr);
    EXPECT_TRUE(deletes.calls.isEmpty());

    // The accessibility action asks too, and "Delete" sends the request.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(row);
    // Assistive tools reach the row through this interface and not through its menu, so it has to
    // lead to the same question by itself.
    ASSERT_NE(accessible, nullptr);
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(u8("Delete")));
    accessible->actionInterface()->doAction(u8("Delete"));
    question = qobject_cast<QMessageBox *>(view->deleteQuestion());
    ASSERT_NE(question, nullptr);
    question->findChild<QAbstractButton *>(u8("agentDeleteConfirm"))->click();
    // The request is waited for, since it may start after the click returns. The question is
    // already gone while the delete is still open.
    ASSERT_TRUE(test::pumpUntil([&] { return deletes.calls.size() == 1; }));
    EXPECT_EQ(deletes.argsSent(), QStringList{u8("r-1")});
    EXPECT_EQ(view->deleteQuestion(), nullptr);

    // Even a Cancelled error counts as a failed delete here, because the page is still open: the
    // failure line appears and the row is kept.
    deletes.calls.last().reply.fail(std::make_exception_ptr(Cancelled()));
    ASSERT_TRUE(test::pumpUntil([&] { return shownTexts().contains(u8("Couldn't delete the agent. Try again.")); }));
    EXPECT_EQ(view->agentRows().size(), 1) << "the agent stays";
}

TEST_F(WyrleAgentsViewTest, aRowMovesItsModelLineBesideTheNameWhenTheyDoNotFit)
{
    show(WyrleType::personal);
    answerAgents({agentsViewRole("r-1", "Editor", u8("A very long line of instructions that goes on and on"),
        std::nullopt, u8("a-model-with-a-rather-long-name"))});
    AgentListRow *row = view->agentRows().value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isStacked()) << "a long instruction line counts as 200 and shrinks";
    // Taken before the hover, so there is a picture to compare the hovered row with.
    const QPixmap beforeHover = row->grab();

    // Hovered: the chevron shows and the fill replaces the divider.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    // The event is sent straight to the row and handled before the call returns, so the result
    // doesn't depend on where the real pointer is.
    QApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->isHovered());
    test::grabAndSave(*row, QStringLiteral("WyrleAgentsRowHovered"));
    // The pictures are compared as images, because a QPixmap has no comparison of its pixels.
    EXPECT_NE(row->grab().toImage(), beforeHover.toImage());

    view->resize(380, 760);
    // The new width reaches the row through layout events, so both changes of arrangement are
    // waited for and not read right after the resize.
    ASSERT_TRUE(test::pumpUntil([&] { return row->isStacked(); }));
    test::grabAndSave(*view, QStringLiteral("WyrleAgentsViewNarrow"));
    view->resize(720, 760);
    EXPECT_TRUE(test::pumpUntil([&] { return !row->isStacked(); })) << "widening brings the one line back";
}

} // namespace
} // namespace quorell
