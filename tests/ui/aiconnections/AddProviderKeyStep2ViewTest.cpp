// Step 2 of the add sheet over the live provider-account service against the
// fake backend: which sections each provider gets and in what order, the
// check before adding with its "Add Anyway", a failed save with the typed
// key kept off the screen, the paste box, and the credentials JSON that is
// never drawn.

#include "ui/aiconnections/AddProviderKeyStep2View.h"

#include "base/notify/NotificationBus.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "services/analytics/AnalyticsService.h"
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
#include "ui/aiconnections/CredentialJSONEditor.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SecureFieldWithPaste.h"
#include "viewmodels/aiconnections/PastedCredentialFill.h"
#include "viewmodels/aiconnections/ProviderKeyFormStart.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <functional>
#include <memory>

namespace quorell::test {
namespace {

using namespace Qt::StringLiterals;

class ProviderStep2UnusedBrowser final : public WebAuthenticationSession
{
public:
    QCoro::Task<QUrl> authenticate(QUrl, QString, bool) override
    {
        ADD_FAILURE() << "no browser sign-in in these tests";
        co_return QUrl();
    }
};

class AddProviderKeyStep2ViewTest : public ProviderAccountsFixture
{
protected:
    void SetUp() override
    {
        ProviderAccountsFixture::SetUp();
        makeProviderAccounts();
        manager = std::make_unique<ProviderKeyFormManager>(accounts);
        window.resize(640, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        delete view;
        pumpEvents();
    }

    ProviderKeyFormViewModel::Dependencies dependencies()
    {
        return {.manager = *manager, .analytics = analytics.service, .setupAnalytics = analytics.service};
    }

    AddProviderKeyStep2View &open(ProviderKeyFormAddStart start)
    {
        return open(makeAddProviderKeyForm(start, dependencies()));
    }
    AddProviderKeyStep2View &open(std::shared_ptr<ProviderKeyFormViewModel> model)
    {
        delete view;
        form = std::move(model);
        AddProviderKeyStep2Callbacks callbacks{
            .onComplete = [this] { calls.append(u"complete"_s); },
            .onProviderKeyAdded = [this] { calls.append(u"added"_s); },
            .onAccountCreated = [this](const QString &id) { calls.append(u"created "_s + id); },
            .dismissSheet = [this] { calls.append(u"dismiss"_s); },
        };
        view = new AddProviderKeyStep2View(form, std::move(callbacks),
            {.announcer = announcer,
                .signIns = {.codex = {clock, clipboard},
                    .openRouter = {.browser = browser},
                    .azureEntra = {clock, clipboard}},
                .privacyPolicyURL = QUrl(u"https://quorell.example/privacy"_s)},
            &window);
        view->setGeometry(window.rect());
        view->show();
        pumpEvents();
        return *view;
    }

    template <typename T = QWidget>
    T *named(const QString &name) const
    {
        return view->findChild<T *>(name);
    }
    template <typename T = QWidget>
    T *part(const char *name) const
    {
        return named<T>(u"AddProviderKeyStep2View."_s + QLatin1StringView(name));
    }

    // The shown sections of the form, top to bottom.
    QStringList shownSections() const
    {
        const QWidget *content = view->findChild<QScrollArea *>()->widget();
        QList<std::pair<int, QString>> shown;
        for (const char *name : {"AddProviderKeyStep2View.keyPage", "AddProviderKeyStep2View.privacy",
                 "PastedConfigSection", "ProviderConfigSections", "AddProviderKeyStep2View.credentials",
                 "AddProviderKeyStep2View.preflightWarning", "AddProviderKeyStep2View.error"}) {
            const QWidget *section = named(QLatin1StringView(name));
            if (section && section->isVisibleTo(view))
                shown.append({section->mapTo(content, QPoint(0, 0)).y(), QString::fromLatin1(name).section(u'.', -1)});
        }
        std::sort(shown.begin(), shown.end());
        QStringList names;
        for (const auto &entry : shown)
            names.append(entry.second);
        return names;
    }

    void type(QWidget *editor, const QString &text)
    {
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        QTest::keyClicks(editor, text);
    }
    // A form that may be added once the provider's own fields are filled.
    void nameAndAccept(const char *name)
    {
        type(part<FormTextField>("displayName")->editor(), u8(name));
        clickThroughWindow(*part<QCheckBox>("acceptedPrivacy"));
    }
    void clickAdd()
    {
        QPushButton *add = part<QPushButton>("add");
        ASSERT_TRUE(add->isEnabled());
        clickThroughWindow(*add);
    }
    bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }
    QJsonObject lastBody(const char *method, const char *path) const
    {
        const QList<fake::Request> sent = backend.requests(method, QByteArray("/api/v1") + path);
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.last().body).object();
    }

    AppTheme theme;
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    RecordingClipboard clipboard;
    ProviderStep2UnusedBrowser browser;
    std::unique_ptr<ProviderKeyFormManager> manager;
    QWidget window;
    std::shared_ptr<ProviderKeyFormViewModel> form;
    QPointer<AddProviderKeyStep2View> view;
    QStringList calls;
};

class AddProviderKeyStep2DemoTest : public AddProviderKeyStep2ViewTest
{
protected:
    void SetUp() override
    {
        AddProviderKeyStep2ViewTest::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
        identity.user = IdentityUser{.uid = *signedIn};
    }
};

} // namespace

TEST_F(AddProviderKeyStep2ViewTest, EachProviderGetsItsSectionsInOrder)
{
    struct Case
    {
        const char *provider;
        QStringList sections;
        const char *credential;
    };
    const Case cases[] = {
        {"openai", {u"keyPage"_s, u"privacy"_s, u"credentials"_s}, "AddProviderKeyStep2View.apiKey"},
        {"codex", {u"privacy"_s, u"credentials"_s}, "CodexSignInSection"},
        {"openrouter", {u"keyPage"_s, u"privacy"_s, u"credentials"_s}, "OpenRouterSignInSection"},
        {"azure_openai",
            {u"keyPage"_s, u"privacy"_s, u"PastedConfigSection"_s, u"ProviderConfigSections"_s, u"credentials"_s},
            "AddProviderKeyStep2View.apiKey"},
        {"vertex", {u"privacy"_s, u"PastedConfigSection"_s, u"ProviderConfigSections"_s, u"credentials"_s},
            "AddProviderKeyStep2View.vertexServiceAccountJSON"},
        {"bedrock", {u"privacy"_s, u"PastedConfigSection"_s, u"ProviderConfigSections"_s, u"credentials"_s},
            "AddProviderKeyStep2View.bedrockSecretKey"},
        {"hermes", {u"privacy"_s, u"ProviderConfigSections"_s, u"credentials"_s}, "AddProviderKeyStep2View.apiKey"},
        {"openai_compatible", {u"privacy"_s, u"ProviderConfigSections"_s, u"credentials"_s},
            "AddProviderKeyStep2View.apiKey"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.provider);
        open({.provider = u8(c.provider)});
        EXPECT_EQ(shownSections(), c.sections);
        QWidget *credential = named(QLatin1StringView(c.credential));
        ASSERT_NE(credential, nullptr);
        EXPECT_TRUE(credential->isVisibleTo(view));
        grabAndSave(*view, u"add-provider-step2-"_s + u8(c.provider));
    }
}

TEST_F(AddProviderKeyStep2ViewTest, TitleNotesAndKeyPromptFollowTheProvider)
{
    open({.provider = u8("OpenAI")});
    EXPECT_EQ(view->title(), u8("OpenAI"));
    EXPECT_EQ(part<QWidget>("keyPage")->findChild<QLabel *>()->text(),
        u8("OpenAI bills your OpenAI account for what your agents use."));
    EXPECT_TRUE(part<QWidget>("credentials")->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly) != nullptr);

    open({.provider = u8("codex")});
    EXPECT_EQ(part<QWidget>("keyPage"), nullptr);
    const auto footers = part<QWidget>("credentials")->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(footers.cbegin(), footers.cend(), [](const QLabel *label) {
        return label->text().startsWith(u"Quorell encrypts your ChatGPT tokens; this app never sees them."_s);
    }));

    open({.provider = u8("openclaw")});
    EXPECT_EQ(part<SecureFieldWithPaste>("apiKey")->editor()->placeholderText(), u8("Optional"));
}

TEST_F(AddProviderKeyStep2ViewTest, AddWaitsForANameThePrivacyConsentAndTheCredential)
{
    open({.provider = u8("openai")});
    QPushButton *add = part<QPushButton>("add");
    QLabel *footer = nullptr;
    for (QLabel *label : part<QWidget>("credentials")->findChildren<QLabel *>()) {
        if (label->text().startsWith(u"Encrypted and stored securely."_s))
            footer = label;
    }
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(footer->text().endsWith(u"Add a display name to help you identify this key later."_s));
    type(part<FormTextField>("displayName")->editor(), u8("Work"));
    EXPECT_TRUE(footer->text().endsWith(u"Review and accept the privacy notice to continue."_s));
    clickThroughWindow(*part<QCheckBox>("acceptedPrivacy"));
    EXPECT_TRUE(footer->text().endsWith(u"Add your API key to continue."_s));
    EXPECT_FALSE(add->isEnabled());
    type(part<SecureFieldWithPaste>("apiKey")->editor(), u8("sk-work"));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(footer->text(), u8("Encrypted and stored securely."));
    EXPECT_EQ(part<SecureFieldWithPaste>("apiKey")->editor()->echoMode(), QLineEdit::Password);
}

TEST_F(AddProviderKeyStep2DemoTest, AConnectionThatPassesItsCheckIsAddedAndTheSheetToldInOrder)
{
    open({.provider = u8("openai_compatible")});
    nameAndAccept("Box");
    type(named<FormTextField>(u"localBaseUrl"_s)->editor(), u8("http://127.0.0.1:1234/v1"));
    type(part<SecureFieldWithPaste>("apiKey")->editor(), u8("sk-box-1"));
    clickAdd();
    ASSERT_TRUE(waitFor([this] { return calls.size() == 4; })) << calls.join(u", "_s).toStdString();
    ASSERT_TRUE(form->createdAccountId());
    EXPECT_EQ(calls, (QStringList{u"complete"_s, u"added"_s, u"created "_s + *form->createdAccountId(), u"dismiss"_s}));
    EXPECT_EQ(lastBody("POST", "/provider-accounts")[u"display_name"_s], u8("Box"));
}

TEST_F(AddProviderKeyStep2DemoTest, ARefusedKeyBlocksAndItsShownFailureIsReportedOnce)
{
    open({.provider = u8("openai")});
    nameAndAccept("Work");
    type(part<SecureFieldWithPaste>("apiKey")->editor(), u8("sk-refused-1"));
    clickAdd();
    ASSERT_TRUE(waitFor([this] { return part<QWidget>("preflightWarning")->isVisibleTo(view); }));
    EXPECT_EQ(part<QLabel>("preflightMessage")->text(), u8("The provider refused the API key."));
    EXPECT_FALSE(part<QPushButton>("addAnyway")->isVisibleTo(view)) << "a refusal cannot be overridden";
    type(part<FormTextField>("displayName")->editor(), u8(" team"));
    pumpEvents();
    EXPECT_EQ(analytics.client.named(u"provider_setup_error_shown"_s).size(), 1);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(AddProviderKeyStep2ViewTest, AWarnedCheckOffersAddAnywayUntilTheInputChanges)
{
    backend.on("POST", "/api/v1/provider-accounts/test-key")
        .always(fake::Reply::json(QJsonObject{{u"provider"_s, u"openai"_s}, {u"status"_s, u"degraded"_s},
            {u"checked_at"_s, u"2024-01-02T03:04:05Z"_s},
            {u"details"_s, QJsonObject{{u"message"_s, u"Rate limited for key sk-warned-1"_s}}}}));
    backend.on("POST", "/api/v1/provider-accounts")
        .always(
            fake::Reply::json(QJsonObject{{u"id"_s, u"pa-6005-0001"_s}, {u"provider"_s, u"openai"_s},
                                  {u"display_name"_s, u"Work"_s}, {u"status"_s, u"unknown"_s},
                                  {u"scopes"_s, QJsonArray{u"chat"_s}}, {u"created_at"_s, u"2024-01-02T03:04:05Z"_s}},
                201));
    backend.on("POST", "/api/v1/provider-accounts/{id}/initialize")
        .always(
            fake::Reply::json(QJsonObject{{u"provider_account_id"_s, u"pa-6005-0001"_s}, {u"status"_s, u"ready"_s}}));
    open({.provider = u8("openai")});
    nameAndAccept("Work");
    type(part<SecureFieldWithPaste>("apiKey")->editor(), u8("sk-warned-1"));
    clickAdd();
    ASSERT_TRUE(waitFor([this] { return part<QWidget>("preflightWarning")->isVisibleTo(view); }));
    EXPECT_EQ(part<QLabel>("preflightMessage")->text(), u8("Rate limited for key [redacted]"));
    EXPECT_TRUE(announcer.texts().contains(u8("Rate limited for key [redacted]")));
    EXPECT_TRUE(calls.isEmpty()) << "nothing is added on a warning";
    EXPECT_TRUE(backend.requests("POST", "/api/v1/provider-accounts").isEmpty());
    QPushButton *addAnyway = part<QPushButton>("addAnyway");
    EXPECT_TRUE(addAnyway->isVisibleTo(view));

    grabAndSave(*view, u"add-provider-step2-warned"_s);

    QLineEdit *key = part<SecureFieldWithPaste>("apiKey")->editor();
    type(key, u8("2"));
    EXPECT_FALSE(addAnyway->isVisibleTo(view)) << "another key was not checked";
    QTest::keyClick(key, Qt::Key_Backspace);
    EXPECT_TRUE(addAnyway->isVisibleTo(view));

    clickThroughWindow(*addAnyway);
    ASSERT_TRUE(waitFor([this] { return calls.size() == 4; }))
        << calls.join(u", "_s).toStdString() << form->errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(calls.at(2), u8("created pa-6005-0001"));
    EXPECT_EQ(backend.requests("POST", "/api/v1/provider-accounts/test-key").size(), 2);
}

TEST_F(AddProviderKeyStep2ViewTest, AFailedSaveShowsItsErrorWithTheTypedKeyRedacted)
{
    backend.on("POST", "/api/v1/provider-accounts/test-key")
        .always(fake::Reply::json(QJsonObject{{u"provider"_s, u"anthropic"_s}, {u"status"_s, u"healthy"_s},
            {u"checked_at"_s, u"2024-01-02T03:04:05Z"_s}}));
    backend.on("POST", "/api/v1/provider-accounts")
        .always(fake::Reply::json(QJsonObject{{u"detail"_s, u"Key sk-ant-typed-9 is not allowed here"_s}}, 400));
    open({.provider = u8("anthropic")});
    nameAndAccept("Claude");
    type(part<SecureFieldWithPaste>("apiKey")->editor(), u8("sk-ant-typed-9"));
    clickAdd();
    ASSERT_TRUE(waitFor([this] { return part<QWidget>("error")->isVisibleTo(view); }));
    const QString shown = part<QLabel>("errorMessage")->text();
    EXPECT_FALSE(shown.contains(u"sk-ant-typed-9"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"[redacted]"_s)) << shown.toStdString();
    EXPECT_EQ(part<QLabel>("errorMessage")->textFormat(), Qt::PlainText);
    for (const QString &text : announcer.texts())
        EXPECT_FALSE(text.contains(u"sk-ant-typed-9"_s));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(part<FormTextField>("displayName")->text(), u8("Claude")) << "every field is kept";
    EXPECT_EQ(part<SecureFieldWithPaste>("apiKey")->text(), u8("sk-ant-typed-9"));
    grabAndSave(*view, u"add-provider-step2-save-failed"_s);
}

TEST_F(AddProviderKeyStep2ViewTest, AnErrorASignInSectionShowsIsNotShownTwice)
{
    open({.provider = u8("openrouter")});
    form->setErrorMessage(u8("OpenRouter sign-in failed."));
    form->openRouter()->setOpenRouterSignInPhase(
        OpenRouterKeyForm::OpenRouterSignInPhase::error(u8("OpenRouter sign-in failed.")));
    EXPECT_FALSE(part<QWidget>("error")->isVisibleTo(view));
    form->setErrorMessage(u8("Something else."));
    EXPECT_TRUE(part<QWidget>("error")->isVisibleTo(view));
}

TEST_F(AddProviderKeyStep2ViewTest, ThePasteBoxFillsTheFormOrSaysWhyNot)
{
    open({.provider = u8("bedrock")});
    auto *box = named<QPlainTextEdit>(u"pasted-config-text"_s);
    auto *parse = named<QPushButton>(u"pasted-config-parse"_s);
    auto *message = named<QLabel>(u"pasted-config-message"_s);
    EXPECT_FALSE(parse->isEnabled());
    box->setPlainText(u8("   \n\t"));
    EXPECT_FALSE(parse->isEnabled()) << "white space alone is nothing to parse";

    box->setPlainText(u8("aws_access_key_id = AKIAPASTED\n"));
    clickThroughWindow(*parse);
    EXPECT_TRUE(message->isVisibleTo(view));
    EXPECT_EQ(box->toPlainText(), u8("aws_access_key_id = AKIAPASTED\n")) << "a refused text is kept";
    EXPECT_EQ(form->bedrock()->bedrockAccessKey(), QString());

    box->setPlainText(
        u8("aws_access_key_id = AKIAPASTED\naws_secret_access_key = pasted/secret\nregion = eu-north-1\n"));
    clickThroughWindow(*parse);
    EXPECT_FALSE(message->isVisibleTo(view));
    EXPECT_EQ(box->toPlainText(), QString());
    EXPECT_EQ(part<SecureFieldWithPaste>("bedrockAccessKey")->text(), u8("AKIAPASTED"));
    EXPECT_EQ(part<SecureFieldWithPaste>("bedrockSecretKey")->text(), u8("pasted/secret"));
    EXPECT_EQ(named<FormTextField>(u"bedrockRegion"_s)->text(), u8("eu-north-1"));
}

TEST_F(AddProviderKeyStep2ViewTest, ThePasteBoxTakesWhatParseReadsAndSaysWhenAPasteIsCut)
{
    // One line of 400,000 characters froze the window for seconds, each
    // paint and keystroke again.
    open({.provider = u8("bedrock")});
    auto *box = named<QPlainTextEdit>(u"pasted-config-text"_s);
    auto *message = named<QLabel>(u"pasted-config-message"_s);
    QGuiApplication::clipboard()->setText(QString(400'000, u'a'));
    box->paste();
    EXPECT_EQ(box->toPlainText().size(), pastedcredentials::maximumPastedCharacters);
    EXPECT_TRUE(message->isVisibleTo(view));
    EXPECT_EQ(message->text(), u8("The pasted text was cut: this field takes up to 131,072 characters."));
}

TEST_F(AddProviderKeyStep2ViewTest, FoundGoogleCredentialsAreSummedUpNeverDrawn)
{
    const QString adc = u8(R"({"type":"authorized_user","client_id":"cid","client_secret":"csecret-77",)"
                           R"("refresh_token":"1//refresh-secret-88","quota_project_id":"acme-ml"})");
    open({.provider = u8("vertex"),
        .origin = ProviderSetupOrigin::detectExplicit,
        .carriesPending = true,
        .find = ProviderFind{VertexADCParser::ParsedConfig{adc, u8("acme-ml")}, ProviderSetupOrigin::detectExplicit}});
    auto *editor = part<CredentialJSONEditor>("vertexServiceAccountJSON");
    EXPECT_TRUE(editor->isConcealed());
    EXPECT_FALSE(editor->editor()->isVisibleTo(view));
    EXPECT_EQ(editor->editor()->toPlainText(), QString()) << "the secret is never in a drawn widget";
    EXPECT_EQ(editor->summary()->text(), u8("Application default credentials for acme-ml"));
    const QImage shot = grabAndSave(*view, u"add-provider-step2-vertex-found"_s);
    EXPECT_FALSE(shot.isNull());
    for (const QLabel *label : view->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(u"refresh-secret"_s));
    EXPECT_EQ(form->vertex()->vertexServiceAccountJSON(), adc) << "the form still holds what it sends";

    clickThroughWindow(*editor->replaceButton());
    EXPECT_FALSE(editor->isConcealed());
    EXPECT_TRUE(editor->editor()->isVisibleTo(view));
    EXPECT_EQ(form->vertex()->vertexServiceAccountJSON(), QString());
    type(editor->editor(), u8("{"));
    EXPECT_FALSE(editor->isConcealed()) << "what the person types stays in the editor";
    EXPECT_EQ(form->vertex()->vertexServiceAccountJSON(), u8("{"));
}

TEST_F(AddProviderKeyStep2ViewTest, LeavingTheScreenTellsTheForm)
{
    open({.provider = u8("openai")});
    EXPECT_TRUE(form->addFormOnScreen());
    view->hide();
    EXPECT_FALSE(form->addFormOnScreen());
    view->show();
    EXPECT_TRUE(form->addFormOnScreen());
}

} // namespace quorell::test
