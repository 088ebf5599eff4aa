// The app detail page on screen in its sheet, over the real connected-apps
// model and the backend on loopback: what it shows for each app, the
// Account menu and "Agents can" picker, the alert of a refused change, the
// switch that shows the stored value, the page disabled while a change
// runs, a binding that goes, the choosers its buttons push and Stop Using
// closing the sheet. Grabs are saved for a person to look at.

#include "ui/connections/WyrleAppDetailView.h"

#include "services/wyrles/WyrleResourcePickers.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/connections/WyrleAppDetailFixture.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// The sheet takes the view as its page, so closing the sheet ends both. They are held in
// QPointers, which turn null by themselves, and the helpers read that null as "closed".
class WyrleAppDetailViewTest : public WyrleAppDetailFixture
{
protected:
    void SetUp() override
    {
        // The pickers need the client that the base set-up provides.
        WyrleAppDetailFixture::SetUp();
        pickers = std::make_unique<WyrleResourcePickers>(*client);
        window.resize(760, 760);
        window.show();
    }

    void TearDown() override
    {
        // Running tasks are let finish while the view and its model still exist, then the sheet
        // goes, and the base fixture's services last, since the view was built on them. When a
        // test has already closed the sheet, view is null and there is nothing to wait for.
        if (view)
            EXPECT_TRUE(pumpUntil([this] { return view->model().runningTasks() == 0; }));
        closeSheet();
        WyrleAppDetailFixture::TearDown();
    }

    // Opens the app's page in its sheet, as the connections page does.
    WyrleAppDetailView &open(const char *appId, WyrleType type = WyrleType::personal)
    {
        // The type has to be set before the sheet is opened, because the view is built from wyrle
        // inside the callback below.
        wyrle.wyrleType = type;
        sheet = openSettingsSheet(window, [this, appId]() -> QWidget * {
            view = new WyrleAppDetailView(wyrle, appOf(appId), apps,
                [this](std::optional<QString> expected,
                    bool useToken) -> QCoro::Task<std::optional<ConnectedAppSignInProblem>> {
                    // A sign-in is recorded and reported as having no problem, so no browser is
                    // needed.
                    signIns.append({expected, useToken});
                    co_return std::nullopt;
                },
                {.api = *client,
                    .pickers = *pickers,
                    .documents = savedDocuments(),
                    .analytics = analytics.service(),
                    .slackAnswers = *slackAnswers,
                    .notifications = bus,
                    .clock = clock,
                    .announcer = announcer,
                    .account = account.handle(),
                    .makeTokenSheet = [](const ConnectedAppSignInProblem::NeedsToken &, QWidget *parent) -> QDialog * {
                        // A bare dialog stands in for the token sheet.
                        return new QDialog(parent);
                    },
                    .makeDrivePicker =
                        [](const QString &, const QString &, CloudGooglePickerSheetModel::Callbacks) {
                            // The placeholder page carries an object name by which the Drive test
                            // recognises it.
                            auto *page = new QWidget;
                            page->setObjectName(QStringLiteral("drivePickerPage"));
                            return page;
                        },
                    .openURL = [this](const QUrl &page) { opened.append(page); }});
            return view;
        });
        EXPECT_TRUE(pumpUntil([this] { return view && view->isVisible(); }));
        // Laid out as a person first sees it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Posted layout requests are sent first and the remaining events after them, so positions
        // are settled before anything is clicked or grabbed.
        QCoreApplication::processEvents();
        return *view;
    }

    QStringList menuItems() const
    {
        // The signal is sent by hand instead of popping the menu up, so the page can bring the
        // menu up to date before its actions are read. A separator is written as a dash and a
        // checked item gets a tick, as in "octocat ✓", "Work · 0002", "—", "Connect Another
        // Account".
        Q_EMIT view->accountMenu()->aboutToShow();
        QStringList items;
        for (const QAction *action : view->accountMenu()->actions())
            items << (action->isSeparator() ? u8("—") : action->text() + (action->isChecked() ? u8(" ✓") : u8("")));
        return items;
    }

    // Matches the action's raw text, in which a literal ampersand is doubled. Returns null if
    // there is no such item. Look the item up again for each use, since the menu may have been
    // updated in between.
    QAction *menuItem(const QString &text) const
    {
        Q_EMIT view->accountMenu()->aboutToShow();
        for (QAction *action : view->accountMenu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    template <typename W>
    W *shown(const char *name) const
    {
        // Null covers both a missing and a hidden widget. isVisibleTo asks about hiding between
        // the widget and the view, so a control merely scrolled out of sight still counts as
        // shown.
        W *widget = view->findChild<W *>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(view) ? widget : nullptr;
    }

    // The sheet goes once the loop has deleted it.
    void closeSheet()
    {
        if (sheet)
            sheet->done(QDialog::Rejected);
        EXPECT_TRUE(sheetGone());
    }
    bool sheetGone()
    {
        return pumpUntil([this] {
            // processEvents() called outside an event loop leaves deleteLater() requests waiting,
            // so they are sent explicitly. Without this the sheet would stay and the wait would
            // run out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !sheet;
        });
    }

    // Scrolls the form to the control, as a person does, and clicks it.
    void click(QWidget &control)
    {
        // The click goes through the window at the control's position, so a control scrolled out
        // of the form would not receive it.
        view->form().ensureWidgetVisible(&control);
        clickThroughWindow(control);
    }

    void settle()
    {
        // Waits for the page model's own tasks. Widgets may follow a little later, so tests pump
        // again for what they show.
        ASSERT_TRUE(pumpUntil([this] { return view->model().runningTasks() == 0; }));
    }

    std::unique_ptr<WyrleResourcePickers> pickers;
    const AppTheme theme;
    QWidget window;
    QPointer<SettingsSheet> sheet;
    QPointer<WyrleAppDetailView> view;
};

// What one app's page should show: whether it has the access picker, the menu items below the
// separator, the object names of its sections and the text of the members row.
struct WyrleAppFrameCase
{
    const char *app;
    WyrleType type;
    bool accessPicker;
    QStringList signInItems;
    QStringList sections;
    const char *members;
};

TEST_F(WyrleAppDetailViewTest, EachAppShowsItsAccountItsPickerItsSectionsAndItsMembers)
{
    const QString connect = u8("Connect Another Account");
    const QList<WyrleAppFrameCase> cases{
        {"firebase", WyrleType::personal, false, {connect}, {}, "0 of 5"},
        {"linear", WyrleType::personal, true, {connect}, {u8("wyrleAppTeams")}, "0 of 5"},
        {"slack", WyrleType::shared, true, {connect}, {u8("wyrleAppChannels")}, "2 of 5"},
        {"figma", WyrleType::personal, true, {u8("Sign In with Another Account"), u8("Use a Personal Access Token…")},
            {u8("wyrleAppFigma")}, "0 of 5"},
    };
    for (const WyrleAppFrameCase &c : cases) {
        SCOPED_TRACE(c.app);
        WyrleAppDetailView &page = open(c.app, c.type);
        EXPECT_EQ(page.windowTitle(), appOf(c.app).name);
        EXPECT_EQ(page.accessPicker() != nullptr, c.accessPicker);
        const QStringList items = menuItems();
        // Keeps what follows the separator. With two accounts the dash is at index 2 and mid(3)
        // gives the sign-in items. Without a separator indexOf gives -1, so mid(0) keeps the whole
        // list and the comparison fails on any account in it.
        EXPECT_EQ(items.mid(items.indexOf(u8("—")) + 1), c.signInItems);
        for (const QString &section : c.sections)
            EXPECT_TRUE(shown<SettingsFormSection>(section.toLatin1().constData())) << section.toStdString();
        ASSERT_TRUE(shown<QLabel>("wyrleAppMembersValue"));
        EXPECT_EQ(shown<QLabel>("wyrleAppMembersValue")->text(), u8(c.members));
        EXPECT_EQ(page.stopButton()->accessibleName(), u8("Stop Using in Studio"));
        grabAndSave(*sheet, QStringLiteral("wyrle-app-detail-") + QString::fromLatin1(c.app));
        // Each pass ends with its sheet gone, since the next open() reuses the sheet and view
        // pointers.
        closeSheet();
    }
}

TEST_F(WyrleAppDetailViewTest, TheMembersRowWaitsForATotal)
{
    // The starting state is edited first, then the bindings are reset, and only then is the page
    // opened. The other test that edits it keeps the same order.
    initialState.remove(QStringLiteral("members_total"));
    resetBindings();
    open("github");
    EXPECT_FALSE(shown<QLabel>("wyrleAppMembersValue"));
}

TEST_F(WyrleAppDetailViewTest, TheAccountMenuNamesEachAccountAndSwitchesToAnother)
{
    WyrleAppDetailView &page = open("github");
    EXPECT_EQ(page.accountButton()->text(), u8("octocat"));
    EXPECT_EQ(page.accountButton()->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(menuItems(), (QStringList{u8("octocat ✓"), u8("Work · 0002"), u8("—"), u8("Connect Another Account")}));
    grabAndSave(*sheet, QStringLiteral("wyrle-app-detail-github"));

    menuItem(u8("octocat"))->trigger();
    settle();
    EXPECT_TRUE(savedBodies.isEmpty()) << "the account in use saves nothing";

    menuItem(u8("Work · 0002"))->trigger();
    settle();
    ASSERT_EQ(savedBodies.size(), 1);
    // The new account is saved with empty resources: what was chosen under the old account isn't
    // carried over to it.
    EXPECT_EQ(QJsonDocument::fromJson(savedBodies[0].toUtf8()).object()[u8("resource_config")].toObject(),
        QJsonObject{});
    // The button follows the stored binding, which may arrive after the model's task has ended.
    ASSERT_TRUE(pumpUntil([&page] { return page.accountButton()->text() == u8("Work · 0002"); }));

    menuItem(u8("Connect Another Account"))->trigger();
    settle();
    // Connecting another account names no expected account and asks for the browser, not a token.
    EXPECT_EQ(signIns, (QList<std::pair<std::optional<QString>, bool>>{{std::nullopt, false}}));
}

TEST_F(WyrleAppDetailViewTest, AnAccountNameIsShownAsItIsWritten)
{
    QJsonArray accounts = initialState[u8("accounts")].toArray();
    QJsonObject work = accounts[1].toObject();
    work.insert(u8("external_login"), u8("R&D <b>team</b>"));
    accounts[1] = work;
    initialState.insert(u8("accounts"), accounts);
    resetBindings();
    WyrleAppDetailView &page = open("github");
    // Qt reads a single ampersand in an action's text as a shortcut mark and shows a doubled one
    // as one, so R&D has to be stored as R&&D. The tags stay as they are, to be shown as plain
    // characters.
    QAction *item = menuItem(u8("R&&D <b>team</b>"));
    ASSERT_TRUE(item) << "the ampersand is no shortcut mark";
    item->trigger();
    settle();
    ASSERT_TRUE(pumpUntil([&page] { return page.accountButton()->text() == u8("R&&D <b>team</b>"); }));
    EXPECT_EQ(page.accountButton()->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST_F(WyrleAppDetailViewTest, AgentsCanSavesOnlyAnotherModeAndARefusalRaisesTheAlert)
{
    WyrleAppDetailView &page = open("github");
    QComboBox *picker = page.accessPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentText(), u8("Read"));
    // Index 0 is the mode in use. activated is sent even when the same entry is picked again, so
    // the page itself has to notice that there is nothing to save.
    Q_EMIT picker->activated(0);
    settle();
    EXPECT_TRUE(savedBodies.isEmpty());

    failNextSave(409);
    // Setting the index from code doesn't send activated, so a person's pick takes both steps: the
    // shown entry moves to 1, then the signal tells the page. The picker must be back at Read as
    // soon as the signal returns.
    picker->setCurrentIndex(1);
    Q_EMIT picker->activated(1);
    EXPECT_EQ(picker->currentText(), u8("Read")) << "it shows what is stored";
    ASSERT_TRUE(pumpUntil([&page] { return page.changeAlert() && page.changeAlert()->isVisible(); }));
    EXPECT_EQ(page.changeAlert()->text(), u8("That couldn't be changed"));
    EXPECT_EQ(page.changeAlert()->informativeText(), u8("Try again later."));
    grabAndSave(*page.changeAlert(), QStringLiteral("wyrle-app-detail-change-failed"));
    QAbstractButton *ok = page.changeAlert()->buttons().value(0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), u8("OK"));
    clickThroughWindow(*ok);
    ASSERT_TRUE(pumpUntil([&page] { return !page.changeAlert(); }));
    // Closing the alert also clears the failure in the model, which would otherwise still be
    // reported.
    EXPECT_FALSE(page.model().changeFailed());

    // The refusal was for one save, so the same pick now succeeds and the picker moves once the
    // new mode is stored.
    Q_EMIT picker->activated(1);
    settle();
    ASSERT_TRUE(pumpUntil([picker] { return picker->currentText() == u8("Read and make changes"); }));
}

TEST_F(WyrleAppDetailViewTest, ThePageWaitsWhileAChangeOfTheAppRuns)
{
    // The save is held so that the page can be looked at while the change is still running.
    const std::shared_ptr<fake::Gate> held = backend.on("PUT", "/api/v1/wyrles/{id}/connected-apps/{provider}").hold();
    WyrleAppDetailView &page = open("slack");
    QCheckBox *directMessages = shown<QCheckBox>("wyrleAppDirectMessages");
    ASSERT_TRUE(directMessages);
    EXPECT_TRUE(directMessages->isChecked());
    // Its box and label take the click, at the row's leading edge.
    view->form().ensureWidgetVisible(directMessages);
    QWidget *top = directMessages->window();
    // The event is given to the top-level window, so the point is mapped into its coordinates.
    // With a box 20 high the click lands at (8, 10) of the box; its centre could miss the
    // indicator and label when the row is wide.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
        directMessages->mapTo(top, QPoint(8, directMessages->height() / 2)));
    EXPECT_TRUE(directMessages->isChecked()) << "the switch waits for the stored value";
    ASSERT_TRUE(pumpUntil([&held] { return held->hasArrived(); }));
    // The whole form is disabled, so no second change can be started from it until the backend has
    // answered.
    EXPECT_FALSE(page.form().isEnabled());
    held->release(fake::Reply::empty(204));
    settle();
    EXPECT_TRUE(page.form().isEnabled());
}

TEST_F(WyrleAppDetailViewTest, WhenTheBindingGoesTheSectionsGoAndThePageStays)
{
    WyrleAppDetailView &page = open("linear");
    EXPECT_FALSE(page.form().sections().isEmpty());
    QJsonArray bindings = state[u8("bindings")].toArray();
    // Index 3 is the linear binding in the fixture's list, so this test depends on the order
    // there.
    bindings.removeAt(3);
    state.insert(u8("bindings"), bindings);
    // Changing the backend's state does nothing to the page by itself; the model has to load and
    // apply it first.
    ASSERT_EQ(runTask(apps->load()), WyrleConnectedAppsModel::LoadResult::applied);
    EXPECT_TRUE(page.form().sections().isEmpty());
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(WyrleAppDetailViewTest, TheTeamsButtonPushesTheChooserForTheBoundAccount)
{
    open("linear");
    QPushButton *choose = shown<QPushButton>("wyrleAppChooseTeams");
    ASSERT_TRUE(choose);
    click(*choose);
    // Depth 2 is the detail page with the chooser on top of it.
    ASSERT_TRUE(pumpUntil([this] { return sheet->depth() == 2; }));
    EXPECT_EQ(sheet->currentPage()->objectName(), u8("WyrleTeamChooser"));
    sheet->pop();
}

TEST_F(WyrleAppDetailViewTest, AChooserBuiltForAnotherBindingIsBuiltAnewAndEmptyWithoutOne)
{
    open("linear");
    QPushButton *choose = shown<QPushButton>("wyrleAppChooseTeams");
    ASSERT_TRUE(choose);
    click(*choose);
    ASSERT_TRUE(pumpUntil([this] { return sheet->depth() == 2; }));
    // A QPointer, because the chooser may be deleted when it is replaced. It then reads null,
    // which still differs from the page that took its place.
    const QPointer<QWidget> first = sheet->currentPage();

    QJsonArray bindings = state[u8("bindings")].toArray();
    bindings.removeAt(3);
    state.insert(u8("bindings"), bindings);
    ASSERT_EQ(runTask(apps->load()), WyrleConnectedAppsModel::LoadResult::applied);
    // The depth is unchanged: the chooser is replaced where it stands, not popped, and the empty
    // page keeps its title.
    EXPECT_EQ(sheet->depth(), 2);
    EXPECT_NE(sheet->currentPage(), first.data());
    EXPECT_EQ(sheet->currentPage()->objectName(), u8("wyrleAppEmptyChooser"));
    EXPECT_EQ(sheet->currentPage()->windowTitle(), u8("Teams"));
}

TEST_F(WyrleAppDetailViewTest, TheDrivePickerOpensForTheBoundAccountAndClosesWhenItChanges)
{
    WyrleAppDetailView &page = open("google_drive");
    // The request goes straight to the model, with the account now bound.
    page.model().chooseFiles(u8("acct-gd-0001"));
    SettingsSheet *picker = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        // The picker is a settings sheet of its own below the page, looked up on each turn until
        // it is there and visible.
        picker = page.findChild<SettingsSheet *>(u8("wyrleAppDrivePicker"));
        return picker && picker->isVisible();
    }));
    EXPECT_EQ(picker->currentPage()->objectName(), u8("drivePickerPage"));
    const QPointer<SettingsSheet> shownPicker(picker);

    // Files picked under the first account would mean nothing for the second, so the change of
    // account must both close the picker and clear the account it was opened for.
    page.model().chooseAccount(u8("acct-gd-0002"));
    settle();
    ASSERT_TRUE(pumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !shownPicker;
    }));
    EXPECT_EQ(page.model().drivePickAccount(), std::nullopt);
}

TEST_F(WyrleAppDetailViewTest, StopUsingAsksFirstAndClosesTheSheetOnceRemoved)
{
    WyrleAppDetailView &page = open("github");
    click(*page.stopButton());
    ASSERT_TRUE(pumpUntil([&page] { return page.stopConfirmation() && page.stopConfirmation()->isVisible(); }));
    EXPECT_EQ(page.stopConfirmation()->text(), u8("Stop using GitHub in Studio?"));
    grabAndSave(*page.stopConfirmation(), QStringLiteral("wyrle-app-detail-stop"));
    QAbstractButton *cancel = page.stopConfirmation()->button(QMessageBox::Cancel);
    ASSERT_TRUE(cancel);
    clickThroughWindow(*cancel);
    // The first confirmation has to be gone before the button is clicked again, or the wait below
    // could be met by the old one.
    ASSERT_TRUE(pumpUntil([&page] { return !page.stopConfirmation(); }));
    EXPECT_TRUE(apps->binding(u8("github")));

    click(*page.stopButton());
    ASSERT_TRUE(pumpUntil([&page] { return page.stopConfirmation() && page.stopConfirmation()->isVisible(); }));
    // Cancel is a standard button and is fetched by its role, while the confirming button has its
    // own object name.
    QAbstractButton *confirm = page.stopConfirmation()->findChild<QPushButton *>(u8("wyrleAppStopConfirm"));
    ASSERT_TRUE(confirm);
    clickThroughWindow(*confirm);
    // Nothing here closes the sheet: the page does so itself after the removal. TearDown then
    // finds view null and skips its wait.
    ASSERT_TRUE(sheetGone());
    EXPECT_FALSE(apps->binding(u8("github")));
}

} // namespace
