#include "app/root/HomeView.h"

#include "base/json/Document.h"
#include "models/chat/ChatMessage.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "tests/ui/SavedGrab.h"
#include "ui/signin/AddProviderKeySheetFactory.h"
#include "ui/workspace/CreateWyrleSheet.h"
#include "tests/viewmodels/shell/HomeControllerFixture.h"
#include "tests/ui/NamedSheets.h"

#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Stand in for the two layouts: empty widgets named as the real ones.
QWidget *placeholderLayout(HomeController &, QWidget *parent)
{
    auto *layout = new QWidget(parent);
    layout->setObjectName(QStringLiteral("DesktopLayout"));
    return layout;
}
QWidget *placeholderNarrowLayout(HomeController &, QWidget *parent)
{
    auto *layout = new QWidget(parent);
    layout->setObjectName(QStringLiteral("MobileRootView"));
    return layout;
}

// The edit sheet, named as the real one, carrying its account and completion.
MakeEditProviderKeySheet namedEditSheet()
{
    // The dialog has no controls of its own, so the two properties are the test's only way to see
    // which account the view passed in and to reach the completion callback.
    return [](const ProviderAccount &account, std::function<void()> onComplete, QWidget *window) -> QDialog * {
        auto *sheet = new QDialog(window);
        sheet->setObjectName(QStringLiteral("EditProviderKeySheet"));
        sheet->setWindowModality(Qt::WindowModal);
        // Closing, reject() included, then deletes the sheet through deleteLater, so the object
        // outlives the close until events run.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setProperty("account", QVariant::fromValue(account));
        sheet->setProperty("onComplete", QVariant::fromValue(std::move(onComplete)));
        return sheet;
    };
}

class HomeViewTest : public test::HomeControllerFixture
{
protected:
    void TearDown() override
    {
        // The view goes before the fixture's own teardown, because its controller was built from
        // dependencies that the fixture hands out.
        view.reset();
        test::HomeControllerFixture::TearDown();
    }

    // The view on screen at a fixed size, its start-up load done over a
    // cached wyrle and no AI connections.
    HomeView &shownView(HomeController::Dependencies dependencies)
    {
        // The snapshot and the accounts answer have to be in place before the view exists: the
        // cached list is read during construction, and showing the view starts the load that asks
        // for the accounts.
        leaveSnapshot({test::homeWyrle("w1", true)});
        providerAccounts.answer({});
        view = std::make_unique<HomeView>(std::move(dependencies), &placeholderLayout, &placeholderNarrowLayout,
            test::namedAddProviderKeySheet(), namedEditSheet());
        // A width equal to narrowBelowWidth() still counts as wide, so this is the smallest size
        // at which tests get the desktop layout.
        view->resize(HomeView::narrowBelowWidth(), 320);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Tests that take providerKeysLoadGeneration() as their baseline need the start-up load to
        // be over, or it could raise the number under them.
        EXPECT_TRUE(test::pumpUntil([&] { return view->controller().state().didLoadInitialData(); }));
        return *view;
    }
    HomeView &shownView() { return shownView(homeDependencies()); }

    HomeState &state() { return view->controller().state(); }

    std::unique_ptr<HomeView> view;
};

template <typename Function>
Function callableProperty(const QObject &object, const char *name)
{
    const QVariant value = object.property(name);
    EXPECT_TRUE(value.canConvert<Function>()) << name;
    return value.value<Function>();
}

TEST_F(HomeViewTest, TheStartUpLoadWaitsForTheFirstShowingAndTheHandOffFollowsTheNavigator)
{
    leaveSnapshot({test::homeWyrle("w1", true), test::homeWyrle("w2")});
    providerAccounts.answer({});
    view = std::make_unique<HomeView>(homeDependencies(), &placeholderLayout, &placeholderNarrowLayout,
        test::namedAddProviderKeySheet(), namedEditSheet());
    HomeController &home = view->controller();
    EXPECT_EQ(view->objectName(), u8("HomeView"));
    EXPECT_EQ(view->layoutView()->objectName(), u8("DesktopLayout"));
    // The cached list is there at once; nothing loads before the view shows.
    EXPECT_EQ(home.state().wyrles().size(), 2);
    // Work queued by the constructor gets its chance to run here, so the null task handle and the
    // missing screen_view prove more than that nothing has happened yet.
    test::pumpEvents();
    EXPECT_EQ(home.startupTask(), TaskHandle());
    EXPECT_TRUE(analyticsClient.named(QStringLiteral("screen_view")).isEmpty());

    view->show();
    ASSERT_TRUE(test::pumpUntil([&] { return home.state().didLoadInitialData(); }));
    EXPECT_EQ(analyticsClient.named(QStringLiteral("screen_view")).size(), 1);
    // The place is dereferenced below, so its absence has to end the test.
    ASSERT_TRUE(home.handoff().place());
    EXPECT_EQ(home.handoff().place()->wyrleId, u8("w1"));
    // No events are pumped between the selection and the check: the hand-off must already name w2
    // when selectWyrle returns.
    home.navigator().selectWyrle(u8("w2"));
    EXPECT_EQ(home.handoff().place()->wyrleId, u8("w2"));
}

TEST_F(HomeViewTest, TheDesktopLayoutComesFromTheFactoryOverTheSessionsController)
{
    HomeController *given = nullptr;
    // The factory runs inside the HomeView constructor, so given is set by the time the view can
    // be asked for its controller. Comparing addresses shows that the layout works on the view's
    // own controller and not on a second one.
    view = std::make_unique<HomeView>(
        homeDependencies(),
        [&given](HomeController &home, QWidget *parent) {
            given = &home;
            auto *layout = new QWidget(parent);
            layout->setObjectName(QStringLiteral("made"));
            return layout;
        },
        &placeholderNarrowLayout, test::namedAddProviderKeySheet(), namedEditSheet());
    EXPECT_EQ(given, &view->controller());
    EXPECT_EQ(view->layoutView()->objectName(), u8("made"));
    // Being the parent gives the view ownership of the layout, and the layout its place inside the
    // view.
    EXPECT_EQ(view->layoutView()->parent(), view.get());
}

// Narrower than the desktop layout's least width, the view shows the narrow
// layout, made over the same controller (its thread-copy coordinator
// included), and the desktop one again once it is wide enough.
TEST_F(HomeViewTest, TheNarrowLayoutTakesOverBelowTheDesktopLayoutsLeastWidth)
{
    // A list rather than one pointer, so that making the narrow layout a second time would show as
    // a second entry.
    QList<HomeController *> narrowGiven;
    leaveSnapshot({test::homeWyrle("w1", true)});
    providerAccounts.answer({});
    view = std::make_unique<HomeView>(
        homeDependencies(), &placeholderLayout,
        [&narrowGiven](HomeController &home, QWidget *parent) {
            narrowGiven << &home;
            return placeholderNarrowLayout(home, parent);
        },
        test::namedAddProviderKeySheet(), namedEditSheet());
    HomeController &home = view->controller();
    view->resize(HomeView::narrowBelowWidth(), 400);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(view->layoutView()->objectName(), u8("DesktopLayout"));
    EXPECT_TRUE(home.usesDesktopShell());

    // This step and the one before test both sides of the limit: narrowBelowWidth() itself is
    // still desktop, one pixel less is narrow.
    view->resize(HomeView::narrowBelowWidth() - 1, 400);
    test::pumpEvents();
    ASSERT_EQ(view->layoutView()->objectName(), u8("MobileRootView"));
    EXPECT_FALSE(home.usesDesktopShell());
    EXPECT_EQ(narrowGiven, QList<HomeController *>{&home});
    EXPECT_EQ(view->layoutView()->geometry(), view->rect()) << "the narrow layout fills the view";
    // The QPointer serves two checks: it must equal the view's layout after a resize that stays
    // narrow, and must have become null once the desktop layout is back.
    const QPointer<QWidget> narrow = view->layoutView();
    view->resize(400, 500);
    test::pumpEvents();
    EXPECT_EQ(view->layoutView(), narrow) << "a layout is made once for each change of width class";

    view->resize(HomeView::narrowBelowWidth() + 200, 500);
    test::pumpEvents();
    EXPECT_EQ(view->layoutView()->objectName(), u8("DesktopLayout"));
    EXPECT_TRUE(home.usesDesktopShell());
    EXPECT_FALSE(narrow) << "the narrow layout went";
}

TEST_F(HomeViewTest, TheCreateWyrleSheetReportsItsVisitOpensTheNewWyrleAndClosingClearsTheFlag)
{
    shownView();
    view->controller().requestCreateWyrle(AnalyticsEntryPoint::sidebar);
    auto *sheet = qobject_cast<CreateWyrleSheet *>(view->createWyrleSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The event carries the entry point that was passed to requestCreateWyrle, so sidebar given
    // there has to come out as "sidebar" here.
    ASSERT_TRUE(test::pumpUntil([&] { return !analyticsClient.named(QStringLiteral("surface_view")).isEmpty(); }));
    const auto visit = analyticsClient.last(QStringLiteral("surface_view"));
    EXPECT_EQ(visit[QStringLiteral("surface")], AnalyticsValue(u8("create_wyrle")));
    EXPECT_EQ(visit[QStringLiteral("entry_point")], AnalyticsValue(u8("sidebar")));

    // The answer is set before create() asks for it. Success then has three effects: w9 joins the
    // list after w1, its settings become the current place, and the flag drops, which takes the
    // sheet down.
    createdWyrles.answer(test::homeWyrle("w9"));
    sheet->model().setName(u8("Nine"));
    sheet->model().create();
    ASSERT_TRUE(test::pumpUntil([&] { return !state().showCreateWyrle(); })) << "the sheet closes once created";
    EXPECT_EQ(createdNames, QStringList{u8("Nine")});
    EXPECT_EQ(test::listIds(state().wyrles()), (QStringList{u8("w1"), u8("w9")}));
    ASSERT_TRUE(view->controller().navigator().currentPlace());
    EXPECT_EQ(view->controller().navigator().currentPlace()->id(), u8("wyrle-settings-w9"));
    test::pumpEvents();
    EXPECT_FALSE(view->createWyrleSheet());

    // Shown once more when asked once more; Cancel closes it.
    view->controller().requestCreateWyrle(AnalyticsEntryPoint::menuCommand);
    // reject() clears the flag at once while the dialog itself lives on until events run, so the
    // state is checked before pumping and the pointer after it.
    const QPointer<QDialog> shown = view->createWyrleSheet();
    ASSERT_TRUE(shown);
    shown->reject();
    EXPECT_FALSE(state().showCreateWyrle());
    test::pumpEvents();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(view->createWyrleSheet());
}

TEST_F(HomeViewTest, TheAddConnectionSheetIntroducesConnectingOnlyWithoutAProvider)
{
    // A request that names a provider passes its id on and skips the introduction; a request
    // without one has to turn the introduction on.
    const struct
    {
        std::optional<QString> provider;
        QString initialProvider;
        bool introducesConnecting;
    } cases[] = {
        {u8("openai"), u8("openai"), false},
        {std::nullopt, QString(), true},
    };
    shownView();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.initialProvider.toStdString());
        state().setAddProviderKeyRequest(AddProviderKeyRequest{.id = QUuid::createUuid(), .provider = c.provider});
        // Setting the request opens the sheet within the setter, so it can be fetched without
        // pumping events.
        QDialog *sheet = view->addProviderKeySheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->objectName(), u8("AddProviderKeySheet"));
        // The dialog and its content have the same object name. findChild looks only at
        // descendants, so it cannot return the dialog itself and finds the widget that holds the
        // recorded arguments.
        const QWidget *content = sheet->findChild<QWidget *>(u8("AddProviderKeySheet"));
        ASSERT_TRUE(content);
        EXPECT_EQ(content->property("initialProvider").toString(), c.initialProvider);
        EXPECT_EQ(content->property("introducesConnecting").toBool(), c.introducesConnecting);
        sheet->reject();
        EXPECT_FALSE(state().addProviderKeyRequest());
        // The accessor has to be null right after reject(), with no events run in between, so that
        // the next case starts without a sheet.
        EXPECT_FALSE(view->addProviderKeySheet());
    }
}

TEST_F(HomeViewTest, AnAddedConnectionClosesTheSheetAndLoadsTheConnectionsAgain)
{
    shownView();
    // The generation goes up by one with a load, so its distance from this baseline tells whether
    // closing the sheet caused one.
    const qint64 loads = view->controller().providerKeysLoadGeneration();
    state().setAddProviderKeyRequest(AddProviderKeyRequest{.id = QUuid::createUuid(), .provider = std::nullopt});
    const QPointer<QDialog> sheet = view->addProviderKeySheet();
    ASSERT_TRUE(sheet);

    // This replaces the empty answer from shownView and has to come before the callback, which
    // starts the load that reads it.
    providerAccounts.answer({test::homeAccount("a1")});
    // callableProperty returns a copy, so the function stays alive while it runs even though it
    // closes the sheet whose content holds the original.
    callableProperty<std::function<void()>>(*sheet->findChild<QWidget *>(u8("AddProviderKeySheet")),
        "onProviderKeyAdded")();
    EXPECT_FALSE(state().addProviderKeyRequest());
    test::pumpEvents();
    EXPECT_FALSE(sheet);
    // The start-up load left an empty list, so a size of one can only come from the new load.
    // Waiting for it also means that the generation is compared after that load has happened.
    ASSERT_TRUE(test::pumpUntil([&] { return state().providerAccounts() && state().providerAccounts()->size() == 1; }));
    EXPECT_EQ(view->controller().providerKeysLoadGeneration(), loads + 1);

    // Completing without adding loads nothing.
    state().setAddProviderKeyRequest(AddProviderKeyRequest{.id = QUuid::createUuid(), .provider = std::nullopt});
    ASSERT_TRUE(view->addProviderKeySheet());
    callableProperty<std::function<void()>>(
        *view->addProviderKeySheet()->findChild<QWidget *>(u8("AddProviderKeySheet")), "onComplete")();
    // Pumping lets a load that onComplete might have queued show itself before the generation is
    // compared. The expected value is still loads + 1, the one from the first half of the test.
    test::pumpEvents();
    EXPECT_FALSE(view->addProviderKeySheet());
    EXPECT_EQ(view->controller().providerKeysLoadGeneration(), loads + 1);
}

TEST_F(HomeViewTest, TheEditSheetShowsItsAccountAndClosingClearsItAndReloads)
{
    shownView();
    const qint64 loads = view->controller().providerKeysLoadGeneration();
    state().setEditProviderKeyAccount(test::homeAccount("a1"));
    QDialog *sheet = view->editProviderKeySheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), u8("EditProviderKeySheet"));
    EXPECT_EQ(sheet->property("account").value<ProviderAccount>().id, u8("a1"));

    // Another account replaces the sheet without reporting the first one closed.
    state().setEditProviderKeyAccount(test::homeAccount("a2"));
    ASSERT_TRUE(view->editProviderKeySheet());
    EXPECT_NE(view->editProviderKeySheet(), sheet);
    // An ordinary close clears the account, as the reject() below shows. Finding a2 here means
    // that the first sheet was taken away without going through that path.
    EXPECT_EQ(state().editProviderKeyAccount()->id, u8("a2"));

    providerAccounts.answer({test::homeAccount("a2")});
    view->editProviderKeySheet()->reject();
    EXPECT_FALSE(state().editProviderKeyAccount());
    // The baseline was taken before either sheet opened, so loads + 1 has room for one load: the
    // one from rejecting the sheet for a2, and none from swapping a1 for a2.
    ASSERT_TRUE(test::pumpUntil([&] { return view->controller().providerKeysLoadGeneration() == loads + 1; }));

    // Cleared from outside: the sheet goes.
    state().setEditProviderKeyAccount(test::homeAccount("a3"));
    const QPointer<QDialog> third = view->editProviderKeySheet();
    ASSERT_TRUE(third);
    state().setEditProviderKeyAccount(std::nullopt);
    test::pumpEvents();
    EXPECT_FALSE(third);
}

TEST_F(HomeViewTest, ACopysOutcomeShowsInAnAlertThatClearsTheNoticeWhenDismissed)
{
    // The name labels a failing case and also ends the file name of the saved picture, so it has
    // to differ between cases.
    const struct
    {
        const char *name;
        bool succeeds;
        QString title;
    } cases[] = {
        {"failed", false, QStringLiteral("Couldn’t Copy Thread")},
        {"copied", true, QStringLiteral("Thread Copied")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exportIdentity = ThreadMarkdownExportIdentity{.firebaseUserId = test::placeAccount, .userLabel = u8("You")};
        HomeController::Dependencies dependencies = homeDependencies();
        // Only the copied case replaces the loader and the clipboard. The failed case keeps what
        // the fixture supplies, and with that the copy ends in the failure notice.
        if (c.succeeds) {
            // The lambda captures nothing and takes its arguments by value. A coroutine keeps its
            // parameters in its own frame but reads captures from the closure object, which may be
            // gone when it resumes.
            dependencies.threadExport.loadMessages = [](QString, QString,
                                                         CancellationToken) -> QCoro::Task<QList<ChatMessage>> {
                co_return QList<ChatMessage>{json::decode<ChatMessage>(
                    R"({"id":"m","thread_id":"t1","role":"user","content":"<b>Hello</b>","metadata":{}})")};
            };
            dependencies.threadExport.writeClipboard = [](const QString &) { return true; };
        }
        shownView(std::move(dependencies));
        ThreadMarkdownExportCoordinator &exporter = view->controller().threadExporter();
        Thread thread = test::listThread("t1", "w1", 1);
        // Matches the single message that the loader of the copied case returns.
        thread.messageCount = 1;
        // A true result says only that the copy has begun. Its outcome arrives later as the
        // exporter's notice, which raises the alert awaited next.
        ASSERT_TRUE(exporter.copyMarkdown(thread, state().wyrles().first()));
        ASSERT_TRUE(test::pumpUntil([&] { return view->threadCopyAlert() != nullptr; }));

        auto *box = qobject_cast<QMessageBox *>(view->threadCopyAlert());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), c.title);
        EXPECT_EQ(box->informativeText(), exporter.notice()->message);
        // QMessageBox has no accessor for the label of its informative text, so it is found by the
        // object name that Qt gives it. The format matters because the label default,
        // Qt::AutoText, would render a message that looks like markup as rich text.
        const auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().first()->text(), u8("OK"));
        test::grabAndSave(*box, QStringLiteral("HomeViewThreadCopyAlert-") + QLatin1StringView(c.name));

        // A real click on the only button, after which the notice and the accessor must both be
        // empty without pumping events.
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        EXPECT_FALSE(exporter.notice());
        EXPECT_FALSE(view->threadCopyAlert());
        // Dropped by hand so that the old view is gone before the next case builds one. Assigning
        // over it in shownView would construct the second view first and destroy the first
        // afterwards.
        view.reset();
    }
}

} // namespace

TEST_F(HomeViewTest, AnOutsideLinkThatActsForThePersonWaitsForTheirWord)
{
    HomeView &shown = shownView();
    // The local reference hides the fixture's pointer of the same name, hence the this-> in its
    // initialiser.
    AppState &appState = *this->appState;
    const QString url = QStringLiteral("quorell://ombry/new-thread?action=text");

    // Cancelling declines: the link goes and nothing is pending.
    appState.handleDeepLink(url, AnalyticsEntryPoint::deepLink);
    // handleDeepLink raises the box before it returns, so no events need to run first.
    auto *box = qobject_cast<QMessageBox *>(shown.linkConfirmationBox());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("Start a thread with Ombry?"));
    test::grabAndSave(*box, QStringLiteral("HomeViewLinkConfirmation"));
    box->reject();
    test::pumpEvents();
    // The link can be held in two places: awaiting confirmation before the answer, and pending
    // once it has been let through. Declining has to leave both empty.
    EXPECT_FALSE(appState.linkAwaitingConfirmation());
    EXPECT_FALSE(appState.pendingDeepLink());
    EXPECT_FALSE(shown.linkConfirmationBox());

    // Confirming lets the link through, once, and closes the box.
    appState.handleDeepLink(url, AnalyticsEntryPoint::deepLink);
    // Fetched again because the earlier pointer belongs to the box that was rejected, and a second
    // link gets a box of its own.
    box = qobject_cast<QMessageBox *>(shown.linkConfirmationBox());
    ASSERT_TRUE(box);
    // The button is looked up by object name, which keeps the test free of its label and position.
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("link-confirmation-confirm")), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_FALSE(appState.linkAwaitingConfirmation());
    EXPECT_FALSE(shown.linkConfirmationBox());
    // The shell took the confirmed link at once: an assistant thread starts.
    EXPECT_FALSE(appState.pendingDeepLink());
}
