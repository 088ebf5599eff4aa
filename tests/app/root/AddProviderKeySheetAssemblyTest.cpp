// The add-AI-connection sheet as the whole app presents it over the demo
// backend: the desktop content's sheet and the narrow layout's, and the
// demo's model server found on this computer's moved port and opened as a
// form, as the run command points the detection at it; Claude on this
// computer on the first step, with the addresses the build names.

#include "app/AppRoot.h"

#include "models/providers/AddProviderKeyRequest.h"
#include "platform/info/InfoDictionary.h"
#include "tests/app/root/DemoHome.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/aiconnections/AddProviderKeySheet.h"
#include "ui/mobile/MobileChatsRootView.h"
#include "ui/mobile/MobileRootView.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/mobilechats/MobileChatsViewModel.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"
#include "viewmodels/shell/HomeState.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell {
namespace {

// The tests call openDemoHome themselves instead of leaving it to SetUp, because the build keys
// differ between them and must be in place before the root is made.
class AddProviderKeySheetAssembly : public ::testing::Test
{
protected:
    // An ASSERT in here ends only this helper, not the test, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The backend has to listen before the keys are put together, as its
    // port goes into them.
    void openDemoHome(const QHash<QString, QString> &buildKeys = {})
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        QHash<QString, QString> keys = test::demoKeys(backend);
        // Equal keys are overwritten, so a test's own value wins over the demo's, and the port
        // entry below wins over both. With the backend on port 50123, say, that entry reads
        // "1234=50123".
        keys.insert(buildKeys);
        // LM Studio's port moved to the demo's model server, as the run command does.
        keys.insert(InfoKey::localProviderPorts, QStringLiteral("1234=%1").arg(backend.baseUrl().port()));
        root = test::makeTestRoot(folder, keys);
        home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
        // The home can be on screen before its first data is in, so this is a second wait, not a
        // repeat of the first.
        ASSERT_TRUE(test::pumpUntil([&] { return home->controller().state().didLoadInitialData(); }));
    }

    // The window narrowed to the narrow layout, and its Wyrle tab.
    void narrowToTheChatsTab(MobileChatsRootView *&chats)
    {
        // openDemoHome shows the window 1100 wide; at 560 the home swaps its layout view. The cast
        // below gives null until the view is the narrow one, which makes it the condition to wait
        // for.
        root->mainWindow().resize(560, 700);
        QPointer<MobileRootView> narrow;
        ASSERT_TRUE(test::pumpUntil([&] { return (narrow = qobject_cast<MobileRootView *>(home->layoutView())); }));
        // The result goes out through the parameter, since ASSERT macros need a function that
        // returns void.
        chats = qobject_cast<MobileChatsRootView *>(narrow->tabRoot(MobileRootTab::wyrle));
        ASSERT_TRUE(chats);
    }

    // Null for a missing sheet as well as for one without its flow, so the waits can call it from
    // the start.
    static AddProviderKeySheet *flowIn(QDialog *sheet)
    {
        return sheet ? sheet->findChild<AddProviderKeySheet *>() : nullptr;
    }

    // Runs after a fatal failure too, when openDemoHome may have stopped before it made the root;
    // hence the check. Signing out comes before the members go, so that no key read of the session
    // is still queued by then.
    void TearDown() override
    {
        if (root)
            test::signOutOfDemoHome(*root);
    }

    // Members are destroyed from the last to the first, so the root goes while the folder and the
    // server it was made with still exist.
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    // Not owned here; reads as null once the screen is gone.
    QPointer<HomeView> home;
};

// The request in HomeState drives the sheet: setting it presents the dialog, and Cancel has to
// clear it along with closing the dialog, which is why both are checked at the end.
TEST_F(AddProviderKeySheetAssembly, TheDesktopSheetFindsTheDemoServerAndCancelEndsTheRequest)
{
    ASSERT_NO_FATAL_FAILURE(openDemoHome());
    HomeState &state = home->controller().state();
    state.setAddProviderKeyRequest(
        AddProviderKeyRequest{.id = QUuid::createUuid(), .provider = QStringLiteral("openai_compatible")});
    ASSERT_TRUE(test::pumpUntil([&] { return flowIn(home->addProviderKeySheet()); }));
    AddProviderKeySheet *flow = flowIn(home->addProviderKeySheet());
    // Window modal blocks the home's window and leaves other windows usable.
    EXPECT_EQ(home->addProviderKeySheet()->windowModality(), Qt::WindowModal);

    // The server answered on the moved port without a key: its form opens.
    ASSERT_TRUE(test::pumpUntil([&] { return flow->currentForm() != nullptr; }));
    // The shared pointer keeps the form alive for the checks, even if the flow lets go of it.
    const std::shared_ptr<ProviderKeyFormViewModel> form = flow->currentForm();
    EXPECT_EQ(form->selectedProvider(), QStringLiteral("openai_compatible"));
    EXPECT_EQ(form->setupOrigin(), ProviderSetupOrigin::passiveOffer);
    // How often the detection asks is left open; the point is that it reached the fake server
    // through the moved port.
    EXPECT_TRUE(backend.requests("GET", "/v1/models").size() >= 1);
    test::saveGrab(*home->addProviderKeySheet(), QStringLiteral("AddProviderKeySheetAssembly-desktop"));

    auto *cancel = home->addProviderKeySheet()->findChild<QPushButton *>(QStringLiteral("add-provider-key-cancel"));
    ASSERT_TRUE(cancel);
    test::clickThroughWindow(*cancel);
    ASSERT_TRUE(test::pumpUntil([&] { return !home->addProviderKeySheet(); }));
    EXPECT_FALSE(state.addProviderKeyRequest());
}

// Here the request goes through the sheets of the chats model, not through HomeState. Its
// provider's form is there as soon as the sheet shows, so it is asserted without the further wait
// that the detected server needs above.
TEST_F(AddProviderKeySheetAssembly, TheNarrowLayoutPresentsTheSameFlowForItsRequest)
{
    ASSERT_NO_FATAL_FAILURE(openDemoHome());
    MobileChatsRootView *chats = nullptr;
    ASSERT_NO_FATAL_FAILURE(narrowToTheChatsTab(chats));
    chats->model().sheets().presentAddProviderKey(
        AddProviderKeyRequest{.id = QUuid::createUuid(), .provider = QStringLiteral("mistral")});
    QPointer<QDialog> sheet;
    ASSERT_TRUE(test::pumpUntil([&] {
        sheet = root->mainWindow().findChild<QDialog *>(QStringLiteral("AddProviderKeySheet"));
        return flowIn(sheet) && sheet->isVisible();
    }));
    const std::shared_ptr<ProviderKeyFormViewModel> form = flowIn(sheet)->currentForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->selectedProvider(), QStringLiteral("mistral"));
    EXPECT_EQ(form->displayName(), QStringLiteral("Mistral AI"));
    test::saveGrab(*sheet, QStringLiteral("AddProviderKeySheetAssembly-narrow"));

    // Closes the dialog without its Cancel button; the model has to drop its request all the same.
    sheet->reject();
    ASSERT_TRUE(test::pumpUntil([&] { return !chats->model().sheets().addProviderKeyRequest(); }));
}

// A connection added from the narrow layout's AI connections page takes the
// person back to the overview, which then knows the new connection.
TEST_F(AddProviderKeySheetAssembly, AConnectionAddedOnTheNarrowAIConnectionsPageGoesBackToTheOverview)
{
    ASSERT_NO_FATAL_FAILURE(openDemoHome());
    MobileChatsRootView *chats = nullptr;
    ASSERT_NO_FATAL_FAILURE(narrowToTheChatsTab(chats));
    MobileChatsNavigation &navigation = chats->model().viewModel().navigation();
    navigation.openPlace(MobileWyrlePlace::providerKeys);
    QPushButton *add = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        add = root->mainWindow().findChild<QPushButton *>(QStringLiteral("add-provider-key"));
        return add && add->isVisible();
    }));
    test::clickThroughWindow(*add);
    QPointer<AddProviderKeySheet> flow;
    QPushButton *openai = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        // Cleared on each round, so that a flow found earlier and hidden since isn't kept.
        flow = nullptr;
        // Goes through every top-level window and takes only a visible flow, so it doesn't matter
        // which window the sheet hangs from.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = top->findChild<AddProviderKeySheet *>(); found && found->isVisible())
                flow = found;
        }
        // The API key's row, not the sign-in's of the same provider.
        QWidget *keys = flow ? flow->findChild<QWidget *>(QStringLiteral("add-provider-key-api-keys")) : nullptr;
        openai = keys ? keys->findChild<QPushButton *>(QStringLiteral("provider-choice-openai")) : nullptr;
        return openai && openai->isVisible();
    }));
    openai->click();
    ASSERT_TRUE(test::pumpUntil([&] { return flow && flow->currentForm(); }));
    // Kept apart from the flow and as a QPointer, because the save may hide the sheet or destroy
    // it; the wait after the click takes either as closed.
    QPointer<QWidget> sheet = flow->window();
    const std::shared_ptr<ProviderKeyFormViewModel> form = flow->currentForm();
    // The values go straight into the view model, not through the fields. The button follows in
    // its own time, so the wait below asks for it to be enabled before it is clicked.
    form->setDisplayName(QStringLiteral("Narrow key"));
    form->setApiKey(QStringLiteral("sk-narrow-demo-key"));
    form->setAcceptedPrivacy(true);
    QPushButton *save = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        save = sheet->findChild<QPushButton *>(QStringLiteral("AddProviderKeyStep2View.add"));
        return save && save->isVisible() && save->isEnabled();
    }));
    test::clickThroughWindow(*save);
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet || !sheet->isVisible(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(test::pumpUntil([&] { return navigation.place() != MobileWyrlePlace::providerKeys; }))
        << "the AI connections page stays open after the add";
}

// A request without a provider opens the flow on its first step, not on a form. The keys given
// here must reach the Claude section, which is checked by the domain in its hint.
TEST_F(AddProviderKeySheetAssembly, StepOneShowsClaudeOnThisComputerWithTheBuildsHelperAddresses)
{
    ASSERT_NO_FATAL_FAILURE(openDemoHome({{InfoKey::productDomain, QStringLiteral("quorell.test")},
        {InfoKey::helperDownloadUrl, QStringLiteral("https://quorell.test/helper")}}));
    home->controller().state().setAddProviderKeyRequest(AddProviderKeyRequest{.id = QUuid::createUuid()});
    ASSERT_TRUE(test::pumpUntil([&] { return flowIn(home->addProviderKeySheet()); }));
    AddProviderKeySheet *flow = flowIn(home->addProviderKeySheet());
    ASSERT_EQ(flow->currentPage()->objectName(), QStringLiteral("AddProviderKeyStep1"));
    auto *section = flow->currentPage()->findChild<QWidget *>(QStringLiteral("ClaudeConnectionSection"));
    ASSERT_TRUE(section) << "the first step offers Claude on this computer";

    // No helper is installed beside the test program: the section says where to get it.
    QWidget *download = section->findChild<QWidget *>(QStringLiteral("ClaudeDownloadHelperLink"));
    // isVisibleTo tells whether the link would show along with the sheet, so it turns true once
    // the link itself is no longer hidden.
    ASSERT_TRUE(test::pumpUntil([&] { return download->isVisibleTo(home->addProviderKeySheet()); }));
    const QList<QLabel *> labels = section->findChildren<QLabel *>();
    // Hidden labels don't count, as the section may hold texts for other states. The match is on
    // the start of the sentence alone, where "quorell.test" is the productDomain set above.
    const bool namesDomain = std::any_of(labels.cbegin(), labels.cend(), [section](const QLabel *label) {
        return label->isVisibleTo(section) && label->text().startsWith(QStringLiteral("Install it from quorell.test,"));
    });
    EXPECT_TRUE(namesDomain) << "the hint names the product web site the build sets";
    test::saveGrab(*home->addProviderKeySheet(), QStringLiteral("AddProviderKeySheetAssembly-claude"));
    // Closed and waited for here, so that no sheet is open when TearDown signs out.
    home->addProviderKeySheet()->reject();
    ASSERT_TRUE(test::pumpUntil([&] { return !home->addProviderKeySheet(); }));
}

} // namespace
} // namespace quorell
