/*
 * Shows one app's resource sections in a plain window and checks what they display, what a click
 * saves and what it hands on. open() builds the services, the page model, the binding and then the
 * section for the provider; publish() replaces the binding while the window stays up. Saves and
 * loads wait in the deferred manager until the test answers them, so the state between a click and
 * its reply can be looked at. The Slack test answers its store through the fake HTTP backend
 * instead. Choosers, pages to open, documents to save and sign-ins are only recorded.
 */
#include "ui/connections/WyrleAppResourceSections.h"

#include "services/account/AccountSession.h"
#include "services/slack/SlackAnswersStore.h"
#include "services/wyrles/WyrleResourcePickers.h"
#include "tests/services/ClientServicesFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tests/viewmodels/connections/WyrleConnectedAppsFixture.h"
#include "tools/fakebackend/Gate.h"
#include "base/notify/NotificationBus.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtCore/QJsonArray>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorell::test {
namespace {

// A free coroutine keeps its by-value parameters in its own frame, so the task doesn't depend on
// the lambda that started it. Each start becomes one string: account acct-1 in the browser gives
// "acct-1 browser", and no expected account with a token gives "- token".
QCoro::Task<std::optional<ConnectedAppSignInProblem>> appSectionsSignInStarted(QStringList &starts,
    std::optional<QString> expected, bool useToken)
{
    starts << expected.value_or(u8("-")) + (useToken ? u8(" token") : u8(" browser"));
    co_return std::nullopt;
}

// The sections of one app over the page model and the connections model of
// wyrle "w1", whose manager's calls the test answers.
class WyrleAppResourceSectionsTest : public ClientServicesFixture
{
protected:
    void TearDown() override
    {
        // Calls still unanswered are failed first, so that the coroutines waiting on them end
        // while the models exist. The window follows, because its sections read the page and the
        // context, which are released after it.
        manager.appChanges.failWaiting(std::make_exception_ptr(std::runtime_error("test ended")));
        manager.appLoads.failWaiting(std::make_exception_ptr(std::runtime_error("test ended")));
        delete window;
        page.reset();
        context.reset();
        pumpEvents();
    }

    // The order matters: the services and the page model are built on the stores before them, the
    // binding is published next, and the sections come last so that they find a binding when they
    // are built.
    void open(const QString &provider, const WyrleAppBinding &binding)
    {
        slack = std::make_unique<SlackAnswersStore>(SlackAnswersStore::Dependencies{.session = account,
            .transport = SlackAnswersStore::apiTransport(*client),
            .clock = clock,
            .announcer = announcer});
        pickers = std::make_unique<WyrleResourcePickers>(*client);
        services = std::make_unique<WyrleAppDetailServices>(WyrleAppDetailServices{.api = *client,
            .pickers = *pickers,
            .documents = savedDocuments(),
            .analytics = analytics.service(),
            .slackAnswers = *slack,
            .notifications = bus,
            .clock = clock,
            .announcer = announcer,
            .account = account.handle(),
            .makeTokenSheet = {},
            .makeDrivePicker = {},
            .openURL = [this](const QUrl &url) { opened << url; },
            .gitHubWebHost = u8("github.com")});
        app = AppMetadata{};
        app.id = provider;
        app.name = provider;
        page = std::make_unique<WyrleAppDetailModel>(wyrle, app,
            WyrleAppDetailModel::Dependencies{.apps = apps,
                .documents = savedDocuments(),
                .analytics = analytics.service(),
                .slackAnswers = *slack,
                .notifications = bus,
                .clock = clock,
                .accountId = signedIn.value_or(QString()),
                .startSignIn = [this](std::optional<QString> expected, bool useToken) {
                    return appSectionsSignInStarted(signIns, std::move(expected), useToken);
                }});
        publish(binding);
        window = new QWidget;
        window->resize(620, 720);
        auto *column = new QVBoxLayout(window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *form = new SettingsForm(window);
        column->addWidget(form);
        // The context refers to the page, the services and the window, so it is kept as a member
        // for as long as the sections are in use.
        context = std::make_unique<WyrleAppSectionContext>(WyrleAppSectionContext{.wyrle = wyrle,
            .app = app,
            .page = *page,
            .services = *services,
            .view = *window,
            .choose = [this](WyrleAppChooser chooser) { chosen << static_cast<int>(chooser); },
            .saveToMemory = [this](const SavedDocumentSource &source) { saving << source; }});
        // One provider's sections are added to each window. A provider not named here would leave
        // the form empty.
        if (provider == u8("github"))
            addGitHubSection(*form, *context);
        else if (provider == u8("google_drive"))
            addGoogleDriveSection(*form, *context);
        else if (provider == u8("slack"))
            addSlackAnswerSections(*form, *context);
        else if (provider == u8("notion"))
            addNotionSections(*form, *context, [](SettingsForm &) {});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void publish(const WyrleAppBinding &binding)
    {
        // The count before the load is the index of the call it is about to make: with none so
        // far, at is 0, the size becomes 1 and calls[0] is answered. This relies on startTaskNow
        // reaching the manager before it returns.
        const qsizetype at = manager.appLoads.calls.size();
        startTaskNow([this](CancellationToken) -> QCoro::Task<void> { co_await apps->load(); });
        ASSERT_EQ(manager.appLoads.calls.size(), at + 1);
        // The reply holds this one binding, so it replaces whatever the model had before.
        manager.appLoads.calls[at].reply.finish(WyrleConnectedApps{.bindings = {binding}});
        pumpEvents();
    }

    QStringList texts(const char *name) const
    {
        QStringList shown;
        // Hidden labels of the same name are left out, so an empty list means that nothing of the
        // kind is on screen.
        for (const QLabel *label : window->findChildren<QLabel *>(u8(name))) {
            if (label->isVisible())
                shown << label->text();
        }
        return shown;
    }

    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(u8(name)); }

    // The body of the last save the model sent.
    QString lastSave() const { return manager.appChanges.calls.last().args; }

    AppTheme theme;
    RecordingAnnouncer announcer;
    RecordedSurfaceViews analytics;
    NotificationBus bus;
    // Declared before apps, whose initialiser takes the manager and the analytics; members are
    // initialised in the order they are declared.
    DeferredConnectionsManager manager;
    std::shared_ptr<WyrleConnectedAppsModel> apps = std::make_shared<WyrleConnectedAppsModel>(u8("w1"),
        WyrleConnectedAppsModel::Dependencies{.manager = manager, .analytics = analytics.service()});
    AccountSession account{u8("uid-1")};
    std::unique_ptr<SlackAnswersStore> slack;
    QList<QUrl> opened;
    std::unique_ptr<WyrleResourcePickers> pickers;
    std::unique_ptr<WyrleAppDetailServices> services;
    Wyrle wyrle{.id = u8("w1"), .name = u8("Home")};
    AppMetadata app;
    std::unique_ptr<WyrleAppDetailModel> page;
    std::unique_ptr<WyrleAppSectionContext> context;
    // A plain pointer, deleted in TearDown() ahead of the page and the context.
    QWidget *window = nullptr;
    QList<int> chosen;
    QList<SavedDocumentSource> saving;
    QStringList signIns;
};

// A connected binding of account acct-1. Tests vary the resources, and the Notion test also
// changes the status.
WyrleAppBinding appSectionsBinding(const QString &provider, WyrleAppResources resources)
{
    return WyrleAppBinding{.provider = provider,
        .connectedAccountId = u8("acct-1"),
        .displayName = u8("Ada"),
        .accountStatus = u8("connected"),
        .resourceConfig = std::move(resources)};
}

TEST_F(WyrleAppResourceSectionsTest, GitHubShowsTheNamesAsStoredAndLinksToTheInstallation)
{
    open(u8("github"), appSectionsBinding(u8("github"), {}));
    // No repository list at all means every repository, which the section says in one line instead
    // of listing names.
    EXPECT_EQ(texts("wyrle-app-every-repository"), QStringList{u8("Every repository this account can open")});
    clickThroughWindow(*button("wyrle-app-github-install"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u8("https://github.com/apps/quorell-connected-apps/installations/new"))});
    clickThroughWindow(*button("wyrle-app-choose-repositories"));
    EXPECT_EQ(chosen, QList<int>{static_cast<int>(WyrleAppChooser::repositories)});

    // Published while the window is up, so the section has to redraw itself. zeta/b stays ahead of
    // Alpha/<a>, and the angle brackets must appear as typed.
    publish(appSectionsBinding(u8("github"), {.allowedRepos = QStringList{u8("zeta/b"), u8("Alpha/<a>")}}));
    EXPECT_EQ(texts("wyrle-app-repository"), (QStringList{u8("zeta/b"), u8("Alpha/<a>")})) << "unsorted, plain";
    EXPECT_TRUE(texts("wyrle-app-every-repository").isEmpty());
    grabAndSave(*window, u8("wyrle-app-github-section"));
}

TEST_F(WyrleAppResourceSectionsTest, DriveRemovesEveryEntryOfAFileAndAllowsEveryFile)
{
    // f1 is listed twice on purpose, so that removal by position and removal by id give different
    // results.
    const QList<WyrleAppResources::DriveFile> files{{u8("f1"), u8("Plan")}, {u8("f2"), u8("Budget")},
        {u8("f1"), u8("Plan")}};
    open(u8("google_drive"), appSectionsBinding(u8("google_drive"), {.files = files}));
    grabAndSave(*window, u8("wyrle-app-drive-section"));
    const QList<QPushButton *> removes = window->findChildren<QPushButton *>(u8("wyrle-app-drive-file-remove"));
    ASSERT_EQ(removes.size(), 3);
    EXPECT_EQ(removes[1]->accessibleName(), u8("Remove Budget"));
    clickThroughWindow(*removes[0]);
    ASSERT_TRUE(pumpUntil([&] { return !manager.appChanges.calls.isEmpty(); }));
    // Removing the first row sends f2 alone: both entries of f1 went with one click.
    EXPECT_TRUE(lastSave().contains(u8(R"("files":[{"id":"f2","name":"Budget"}])"))) << lastSave().toStdString();
    manager.appChanges.calls.last().reply.finish();
    pumpEvents();
    ASSERT_FALSE(manager.appLoads.calls.isEmpty());
    // A finished change makes the model load again, and this answers that load. The empty list
    // means no files are allowed, which is not the same as having no list.
    manager.appLoads.calls.last().reply.finish(WyrleConnectedApps{
        .bindings = {appSectionsBinding(u8("google_drive"), {.files = QList<WyrleAppResources::DriveFile>{}})}});
    pumpEvents();
    EXPECT_TRUE(window->findChildren<QPushButton *>(u8("wyrle-app-drive-file-remove")).isEmpty());

    clickThroughWindow(*button("wyrle-app-allow-every-file"));
    ASSERT_TRUE(pumpUntil([&] { return manager.appChanges.calls.size() == 2; }));
    // Allowing every file leaves the key out of the save altogether; an empty list would allow
    // none.
    EXPECT_FALSE(lastSave().contains(u8("files"))) << lastSave().toStdString();
}

TEST_F(WyrleAppResourceSectionsTest, ADriveFileOpensSaveToMemoryForItself)
{
    open(u8("google_drive"),
        appSectionsBinding(u8("google_drive"), {.files = QList<WyrleAppResources::DriveFile>{{u8("f1"), u8("Plan")}}}));
    QPushButton *save = button("wyrle-app-save-to-memory");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->accessibleName(), u8("Save Plan to Memory"));
    clickThroughWindow(*save);
    ASSERT_EQ(saving.size(), 1);
    EXPECT_EQ(saving[0], (SavedDocumentSource{.provider = u8("google_drive"), .id = u8("f1"), .name = u8("Plan")}));
    // The click has only passed the document to the saveToMemory callback; no change of the
    // binding was sent.
    EXPECT_TRUE(manager.appChanges.calls.isEmpty()) << "nothing saved until the page saves";
}

TEST_F(WyrleAppResourceSectionsTest, NotionSignedOutAsksToSignInAgainAndEveryPageKeepsTheDatabases)
{
    // The page list is present but empty, so no page is chosen, while one task database is. The
    // two must be kept apart in the save at the end.
    WyrleAppBinding signedOut = appSectionsBinding(u8("notion"),
        {.pages = QList<WyrleAppResources::NotionPage>{},
            .taskDatabases = QList<WyrleAppResources::NotionTaskDatabase>{{.id = u8("d1"), .name = u8("Tasks")}}});
    signedOut.accountStatus = u8("needs_reauth");
    open(u8("notion"), signedOut);
    grabAndSave(*window, u8("wyrle-app-notion-signed-out"));
    // While the account needs a new sign-in, the button for choosing pages gives way to the one
    // for signing in. The databases already stored stay listed.
    EXPECT_FALSE(button("wyrle-app-choose-pages"));
    clickThroughWindow(*button("wyrle-app-notion-sign-in"));
    ASSERT_TRUE(pumpUntil([&] { return !signIns.isEmpty(); }));
    // The sign-in is for the bound account, so its id is passed as the expected one.
    EXPECT_EQ(signIns, QStringList{u8("acct-1 browser")});
    EXPECT_EQ(texts("wyrle-app-task-database"), QStringList{u8("Tasks")});

    signedOut.accountStatus = u8("connected");
    publish(signedOut);
    clickThroughWindow(*button("wyrle-app-every-shared-page"));
    ASSERT_TRUE(pumpUntil([&] { return !manager.appChanges.calls.isEmpty(); }));
    // Every page is expressed by leaving "pages" out, and the databases have to be sent along, or
    // the save would drop them.
    EXPECT_TRUE(lastSave().contains(u8(R"("task_databases")"))) << lastSave().toStdString();
    EXPECT_FALSE(lastSave().contains(u8(R"("pages")"))) << lastSave().toStdString();
}

TEST_F(WyrleAppResourceSectionsTest, SlackAnswersFollowTheStoreAndSaveTheAgentPicked)
{
    // The replies are registered before open(), since the section's store asks for them once it is
    // shown. The PUT is held so that the switch can be seen while its change runs.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/slack/answers")
        .always(fake::Reply::json(QJsonObject{{u8("on"), false}}));
    const std::shared_ptr<fake::Gate> switching = backend.on("PUT", "/api/v1/wyrles/{wyrle_id}/slack/answers").hold();
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/slack/answer-agents")
        .always(fake::Reply::json(QJsonArray{QJsonObject{{
                                                             u8("id"),
                                                             u8("a1"),
                                                         },
                                                 {u8("name"), u8("Scout")}, {u8("is_default"), true}},
            QJsonObject{{u8("id"), u8("a2")}, {u8("name"), u8("Iris")}, {u8("is_default"), false},
                {u8("unavailable"), u8("no_account")}},
            QJsonObject{{u8("id"), u8("a3")}, {u8("name"), u8("<i>Wren</i>")}, {u8("is_default"), false}}}));
    open(u8("slack"),
        appSectionsBinding(u8("slack"),
            {.replyChannels = QList<WyrleAppResources::SlackChannel>{{u8("C1"), u8("general")}}}));
    auto *answering = window->findChild<QCheckBox *>(u8("wyrle-app-answer-from-slack"));
    ASSERT_TRUE(pumpUntil([&] {
        // The box is looked up afresh on each turn, so the test doesn't depend on one widget
        // outliving the store's updates.
        answering = window->findChild<QCheckBox *>(u8("wyrle-app-answer-from-slack"));
        return answering && answering->isVisible() && answering->isEnabled()
            && window->findChild<QComboBox *>(u8("wyrle-app-answered-by"));
    }));
    EXPECT_FALSE(answering->isChecked());
    EXPECT_EQ(texts("wyrle-app-slack-answer-channel"), QStringList{u8("#general")});
    QComboBox *picker = window->findChild<QComboBox *>(u8("wyrle-app-answered-by"));
    QStringList labels;
    for (int i = 0; i < picker->count(); ++i)
        labels << picker->itemText(i);
    // Iris is marked unavailable and left out, Scout gets the default mark, and Wren's tags stay
    // plain text.
    EXPECT_EQ(labels, (QStringList{u8("Scout (default)"), u8("<i>Wren</i>")}))
        << "an agent that can't answer is left out";
    EXPECT_EQ(picker->currentData().toString(), u8("a1"));

    // Clicks near the left edge, where the box is drawn, at a point mapped into the window's
    // coordinates.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
        answering->mapTo(window, QPoint(8, answering->height() / 2)));
    ASSERT_TRUE(pumpUntil([&] { return switching->hasArrived(); }));
    // Picks the box that is visible, in case a replaced one of the same name has not been deleted
    // yet.
    const auto shownSwitch = [&] {
        for (QCheckBox *box : window->findChildren<QCheckBox *>(u8("wyrle-app-answer-from-slack"))) {
            if (box->isVisible())
                return box;
        }
        return static_cast<QCheckBox *>(nullptr);
    };
    ASSERT_TRUE(shownSwitch());
    EXPECT_FALSE(shownSwitch()->isChecked()) << "it waits for the store";
    EXPECT_FALSE(shownSwitch()->isEnabled()) << "and stays still while the change runs";
    switching->release(
        fake::Reply::json(QJsonObject{{u8("on"), true}, {u8("expires_at"), u8("2026-02-04T12:00:00Z")}}));
    // The switch turns on only with the released reply, and the holdings button and the end time
    // are then waited for or checked in turn.
    ASSERT_TRUE(pumpUntil([&] {
        auto *now = window->findChild<QCheckBox *>(u8("wyrle-app-answer-from-slack"));
        return now && now->isVisible() && now->isChecked();
    }));
    ASSERT_TRUE(pumpUntil(
        [&] { return button("wyrle-app-answer-holdings") && button("wyrle-app-answer-holdings")->isVisible(); }));
    // The wording of the time is left open; it is enough that one is shown.
    EXPECT_FALSE(texts("wyrle-app-answers-until").isEmpty());
    grabAndSave(*window, u8("wyrle-app-slack-answers"));

    picker = window->findChild<QComboBox *>(u8("wyrle-app-answered-by"));
    // Index 1 is Wren, because Iris takes no place in the list, so the save must name a3. An index
    // counted over the backend's three agents would give a2.
    Q_EMIT picker->activated(1);
    ASSERT_TRUE(pumpUntil([&] { return !manager.appChanges.calls.isEmpty(); }));
    EXPECT_TRUE(lastSave().contains(u8(R"("answer_agent_id":"a3")"))) << lastSave().toStdString();
    EXPECT_TRUE(lastSave().contains(u8(R"("reply_channels")"))) << "the rest of the resources stays";
    EXPECT_EQ(picker->currentData().toString(), u8("a1")) << "the binding's agent until the model publishes";
}

} // namespace
} // namespace quorell::test
