// The edit sheet over the live provider-account service and API client
// against the demo backend: what a save and a server-type switch send, what
// the person sees of a refusal, and the credentials that are not a key: a
// Microsoft sign-in again and a service account's JSON.

#include "ui/aiconnections/EditProviderKeySheet.h"

#include "base/notify/NotificationBus.h"
#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/provideraccounts/ProviderKeyFormManager.h"
#include "tests/services/provideraccounts/ProviderAccountsFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Gate.h"
#include "ui/aiconnections/CredentialJSONEditor.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SecureFieldWithPaste.h"
#include "viewmodels/aiconnections/EditProviderKeySheetModel.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// account() looks these ids up in the list the demo backend serves, so an id that is not listed
// there fails the test instead of quietly opening a blank sheet.
const QString editSheetWorkOpenAI = QStringLiteral("e7f8a9b0-0002-4c00-8000-000000000002");
const QString editSheetHermes = QStringLiteral("e7f8a9b0-0003-4c00-8000-000059030001");
const QString editSheetEntraAzure = QStringLiteral("e7f8a9b0-0004-4c00-8000-000059030002");

// Each test opens one sheet over a window that is really shown, drives it by mouse and keyboard,
// then checks the widgets and, where something is sent or closed, the recorded requests and the
// completion count. A sheet that closes may also be deleted, so waits for its end accept a null
// pointer as well as a hidden sheet.
class EditProviderKeySheetTest : public ProviderAccountsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: the sign-in and the manager build on what it sets up. The demo
        // accounts are then listed for the signed-in person.
        ProviderAccountsFixture::SetUp();
        signInToTheDemo();
        manager = std::make_unique<ProviderKeyFormManager>(accounts);
        window.resize(900, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The sheet goes while the manager, clipboard and clock it was given still exist. If it
        // has already been deleted the QPointer is null and this does nothing. The pump afterwards
        // lets events left by the deletion run before the fixture's members are destroyed.
        delete sheet;
        pumpEvents();
    }

    // Asks the service for the list on each call, so the same lookup serves to open a sheet and,
    // after a save, to read the account back. An unknown id records a failure without stopping the
    // test and yields a default-constructed account.
    ProviderAccount account(const QString &id)
    {
        for (const ProviderAccount &listed : runTask(accounts->listAccounts())) {
            if (listed.id == id)
                return listed;
        }
        ADD_FAILURE() << "no demo account " << id.toStdString();
        return {};
    }

    EditProviderKeySheet &open(const QString &id) { return open(account(id)); }
    EditProviderKeySheet &open(const ProviderAccount &edited)
    {
        sheet = new EditProviderKeySheet(
            edited, [this] { ++completions; },
            {.manager = *manager,
                .analytics = analytics.service,
                .setupAnalytics = analytics.service,
                .clipboard = clipboard,
                .announcer = announcer,
                .clock = clock,
                .status = {.accounts = *accounts, .localTransport = localTransport, .clock = clock}},
            &window);
        // open() returns while the sheet is still up, so the test can go on to drive it. The wait
        // makes sure it is on screen before the first click.
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        return *sheet;
    }

    // Null means that no child of that type has the name. Tests use this to tell a control that
    // was never built from one that exists but is hidden, which they check with isVisibleTo.
    template <typename T = QWidget>
    T *named(const char *name) const
    {
        return sheet->findChild<T *>(u8(name));
    }
    QLineEdit *nameEditor() const
    {
        return qobject_cast<QLineEdit *>(named<FormTextField>("edit-provider-key-name")->editor());
    }
    QJsonObject lastBody(const char *method, const QString &path) const
    {
        // The path given starts after /api/v1. Several requests may match, and the last one
        // counts. With none the result is an empty object, in which contains() is false for every
        // key, so a check that a key is absent needs a second check that another key is present.
        const QList<fake::Request> sent = backend.requests(method, "/api/v1" + path.toUtf8());
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.last().body).object();
    }

    AppTheme theme;
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    RecordingClipboard clipboard;
    std::unique_ptr<ProviderKeyFormManager> manager;
    HTTPLocalProviderProbeTransport localTransport{transport};
    QWidget window;
    QPointer<EditProviderKeySheet> sheet;
    int completions = 0;
};

TEST_F(EditProviderKeySheetTest, ARenameWithAnEmptyKeyKeepsTheStoredKeyAndCompletesOnce)
{
    open(editSheetWorkOpenAI);
    EXPECT_EQ(named<QLabel>("edit-provider-key-title")->text(), u8("OpenAI"));
    EXPECT_EQ(nameEditor()->text(), u8("Work OpenAI"));
    QLineEdit *key = named<SecureFieldWithPaste>("edit-provider-key-api-key")->editor();
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(key->text().isEmpty()) << "a stored key never comes back";
    EXPECT_EQ(key->placeholderText(), u8("Unchanged"));
    EXPECT_FALSE(named("edit-provider-key-server-type")) << "an OpenAI key has no server type";
    saveGrab(*sheet, u8("edit-provider-key-sheet"));

    // Selecting everything first makes the typed text replace the stored name; otherwise it would
    // be inserted into Work OpenAI.
    nameEditor()->selectAll();
    QTest::keyClicks(nameEditor(), u8("Work key"));
    clickThroughWindow(*named<QPushButton>("edit-provider-key-save"));
    // The save ends some turns of the event loop after the click. The null test must stand first,
    // since the sheet may be deleted by then.
    ASSERT_TRUE(pumpUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
    EXPECT_EQ(completions, 1);
    const QJsonObject sent = lastBody("PATCH", u8("/provider-accounts/") + editSheetWorkOpenAI);
    EXPECT_EQ(sent[u8("display_name")], u8("Work key"));
    EXPECT_FALSE(sent.contains(u8("api_key"))) << "an empty field keeps the stored key";
    EXPECT_EQ(account(editSheetWorkOpenAI).displayName, u8("Work key"));
}

TEST_F(EditProviderKeySheetTest, ARefusedSaveShowsTheMessageWithTheTypedKeyRedactedAndStaysOpen)
{
    // Every PATCH is answered with a 400 whose detail repeats the key typed below. Redaction has
    // to find that exact text inside a longer sentence and leave a marker in its place.
    backend.on("PATCH", "/api/v1/provider-accounts/{id}")
        .always(fake::Reply::json(QJsonObject{{u8("detail"), u8("The key sk-typed-secret-9 was refused")}}, 400));
    open(editSheetWorkOpenAI);
    QTest::keyClicks(named<SecureFieldWithPaste>("edit-provider-key-api-key")->editor(), u8("sk-typed-secret-9"));
    clickThroughWindow(*named<QPushButton>("edit-provider-key-save"));
    QLabel *error = named<QLabel>("edit-provider-key-error-text");
    // The error row is expected to exist already, hidden, so the wait is for it to become visible
    // and not for a widget to be built.
    ASSERT_TRUE(pumpUntil([&] { return named("edit-provider-key-error")->isVisibleTo(sheet); }));
    EXPECT_FALSE(error->text().contains(u8("sk-typed-secret-9"))) << error->text().toStdString();
    EXPECT_TRUE(error->text().contains(u8("[redacted]"))) << error->text().toStdString();
    // The message comes from the server, so any markup in it must show as characters and not be
    // rendered.
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(analytics.client.last(u8("provider_setup_error_shown"))[u8("failure_category")].toPlainText(),
        u8("invalid_configuration"));
    saveGrab(*sheet, u8("edit-provider-key-sheet-refused"));

    clickThroughWindow(*named<QPushButton>("edit-provider-key-cancel"));
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    EXPECT_EQ(completions, 0) << "Cancel never completes";
}

TEST_F(EditProviderKeySheetTest, AHermesServerSwitchesOnceConfirmedAndTheResultClosesTheSheet)
{
    open(editSheetHermes);
    EXPECT_EQ(named<QLabel>("edit-provider-key-title")->text(), u8("Hermes"));
    auto *switchButton = named<QPushButton>("edit-provider-key-switch");
    ASSERT_TRUE(switchButton);
    EXPECT_EQ(switchButton->text(), u8("This Is an OpenAI-compatible Server…"));
    EXPECT_FALSE(named("edit-provider-key-checking")->isVisibleTo(sheet));

    // The gate has to be set before the click: it stops the POST at the backend, which keeps the
    // sheet in its checking state long enough to examine. Only this route is held, so account()
    // further down can still list the accounts meanwhile.
    const std::shared_ptr<fake::Gate> held =
        backend.on("POST", "/api/v1/provider-accounts/{id}/switch-server-type").hold();
    clickThroughWindow(*switchButton);
    QMessageBox *confirmation = sheet->switchConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text(), u8("Switch to OpenAI-compatible Server?"));
    QAbstractButton *confirm = confirmation->findChild<QPushButton *>(u8("edit-provider-key-switch-confirm"));
    ASSERT_TRUE(confirm);
    confirm->click();
    // Once the request has reached the gate the check is surely under way, so the disabled buttons
    // below are not a matter of timing.
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_TRUE(announcer.texts().contains(u8("Checking the server")));
    EXPECT_FALSE(named<QPushButton>("edit-provider-key-cancel")->isEnabled());
    EXPECT_FALSE(named<QPushButton>("edit-provider-key-save")->isEnabled());
    EXPECT_FALSE(switchButton->isEnabled());
    EXPECT_TRUE(named("edit-provider-key-checking")->isVisibleTo(sheet));
    // Escape normally rejects a dialog; here it must not, or the answer would come back to a
    // closed sheet.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible()) << "no way out while the server is checked";

    // The reply is the account as it stands with nothing but its provider changed, so its id and
    // name remain those the sheet was opened with.
    QJsonObject switched = account(editSheetHermes).toJson();
    switched.insert(u8("provider"), u8("openai_compatible"));
    held->release(fake::Reply::json(QJsonObject{{u8("account"), switched},
        {u8("agents"),
            QJsonArray{QJsonObject{{u8("id"), u8("r-1")}, {u8("name"), u8("Scout")},
                {u8("previous_model"), u8("hermes")}, {u8("model"), u8("local-7b")}}}}}));
    ASSERT_TRUE(pumpUntil([&] { return sheet->switchResult() != nullptr; }));
    QMessageBox *result = sheet->switchResult();
    EXPECT_EQ(result->text(), u8("Now an OpenAI-compatible Server"));
    EXPECT_TRUE(result->informativeText().contains(u8("Scout"))) << result->informativeText().toStdString();
    const QJsonObject switchBody =
        lastBody("POST", u8("/provider-accounts/") + editSheetHermes + u8("/switch-server-type"));
    EXPECT_EQ(switchBody[u8("provider")], u8("openai_compatible"));
    saveGrab(*result, u8("edit-provider-key-switch-result"));
    result->reject();
    ASSERT_TRUE(pumpUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
    EXPECT_EQ(completions, 1);
}

TEST_F(EditProviderKeySheetTest, AnEntraAccountSignsInAgainWithoutDiscoveryAndCopiesTheCodeAsPlainText)
{
    open(editSheetEntraAzure);
    auto *signIn = named<QPushButton>("AzureEntraSignInButton");
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->text(), u8("Sign In Again"));
    EXPECT_EQ(named<QLabel>("AzureEntraIntro")->text(), u8("Sign in again to replace the stored authorization."));
    EXPECT_FALSE(named("edit-provider-key-api-key")) << "Microsoft tokens take the key's place";

    clickThroughWindow(*signIn);
    // The code shows once the device-code request has been answered, so from here on that request
    // can be read from the backend.
    ASSERT_TRUE(pumpUntil([&] { return named("AzureEntraUserCode")->isVisibleTo(sheet); }));
    EXPECT_EQ(signIn->text(), u8("Restart Sign In"));
    EXPECT_FALSE(named("AzureSubscriptionPicker")->isVisibleTo(sheet)) << "editing chooses no new resource";
    EXPECT_FALSE(named("AzureEntraStatus")->isVisibleTo(sheet)) << "the status stands once, on top";
    EXPECT_TRUE(named("AzureEntraCancelButton")->isVisibleTo(sheet));
    const QJsonObject start = lastBody("POST", u8("/provider-accounts/azure/entra/device-code"));
    EXPECT_EQ(start[u8("account_id")], editSheetEntraAzure) << "signing in again re-authorizes this account";
    EXPECT_EQ(start[u8("discover_resources")], false);
    saveGrab(*sheet, u8("edit-provider-key-sheet-entra"));

    auto *copy = named<QPushButton>("AzureEntraCopyCodeButton");
    clickThroughWindow(*copy);
    ASSERT_EQ(clipboard.writes().size(), 1);
    // Compared with the label and not with a literal, because the code is the backend's to choose.
    EXPECT_EQ(clipboard.writes().first().text, named<QLabel>("AzureEntraUserCode")->text());
    EXPECT_FALSE(clipboard.writes().first().concealed) << "a code the person pastes elsewhere stays plain text";
    EXPECT_EQ(copy->text(), u8("Copied"));
}

TEST_F(EditProviderKeySheetTest, AServiceAccountJSONIsTypedInTheJSONEditorAndStaysAsTyped)
{
    // Built here and not looked up with account(): nothing is saved in this test, so the backend
    // need not list this id.
    open(ProviderAccount{.id = u8("e7f8a9b0-0009-4c00-8000-000059030009"),
        .provider = u8("vertex"),
        .displayName = u8("Research Vertex"),
        .status = u8("healthy")});
    auto *json = named<CredentialJSONEditor>("edit-provider-key-service-account");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->editor()->placeholderText(), u8("Unchanged"));
    EXPECT_TRUE(json->text().isEmpty()) << "a stored JSON never comes back";

    // Braces and quotes are typed key by key, which would show up an editor that closes brackets
    // by itself or reformats what it gets.
    const QString typed = u8("{\"type\": \"service_account\", \"project_id\": \"research\"}");
    json->editor()->setFocus();
    QTest::keyClicks(json->editor(), typed);
    // The form holds the full text at once, with no save and no loss of focus needed.
    EXPECT_EQ(sheet->model().form().vertex()->vertexServiceAccountJSON(), typed);
    EXPECT_FALSE(json->isConcealed()) << "what the person types stays in view while they type";
    EXPECT_EQ(json->editor()->toPlainText(), typed);
    saveGrab(*sheet, u8("edit-provider-key-sheet-vertex"));
}

} // namespace
} // namespace quorell::test
