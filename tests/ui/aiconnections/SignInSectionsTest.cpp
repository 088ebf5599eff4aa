// The three sign-in sections in a window over forms whose calls the test
// answers, driven by clicks through the window as a person does, with what
// each shows at each step and images of them for a person to look at.

#include "ui/aiconnections/AzureEntraSignInSection.h"
#include "ui/aiconnections/CodexSignInSection.h"
#include "ui/aiconnections/OpenRouterSignInSection.h"

#include "platform/webauth/WebAuthenticationSession.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "tests/support/OpenedLinks.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/aiconnections/SignInModelFixture.h"
#include "ui/design/SecureFieldWithPaste.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;

// Walks the ChatGPT, OpenRouter and Microsoft sign-ins step by step, with the test deciding when
// and how each service call ends. The rhythm is the same in all three: click, wait until the call
// has been queued, finish or fail its reply, let the events run, then read the widgets. Calls stay
// in their lists after they are answered, so the newest is last() and a repeated request shows as
// a larger count. show() has to come before part(), shown() and click(), which look inside the
// window it creates.
class SignInSectionsTest : public SignInModelTest
{
protected:
    void TearDown() override
    {
        // The section goes first, so the failure sent next finds no widgets left to update.
        window.reset();
        // A sign-in page still waiting for its answer is ended as a cancelled login, so it does
        // not stay suspended when the fixture goes.
        pages.failWaiting(
            std::make_exception_ptr(WebAuthenticationSessionError(WebAuthenticationSessionErrorCode::canceledLogin)));
        SignInModelTest::TearDown();
    }

    // The section as the form places it: a row of a settings section.
    template <typename Section>
    Section &show(Section *section)
    {
        // Each call makes a new window and drops the one before, along with the widgets in it.
        window = std::make_unique<SettingsForm>();
        window->resize(520, 420);
        window->addSection(QStringLiteral("Connection"))->addRow(section);
        window->show();
        pumpEvents();
        return *section;
    }

    // Finds a widget anywhere in the window by its object name. A missing name is recorded as a
    // failure with that name in the message.
    template <typename Widget = QWidget>
    Widget &part(const char *name) const
    {
        Widget *found = window->findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return *found;
    }
    // Asks whether the widget would be visible if the window were. It goes through part(), so the
    // widget must exist: a wrong name fails the test instead of passing as hidden.
    bool shown(const char *name) const { return part(name).isVisibleTo(window.get()); }
    // Events are run after the click, so queued updates are in place when the next line reads the
    // window.
    void click(const char *name)
    {
        clickThroughWindow(part(name));
        pumpEvents();
    }

    const AppTheme theme;
    // Supplies the token for the account handle given to the OpenRouter section.
    CancellationSource accountLife;
    OpenedLinks links;
    // Holds the browser sign-ins that await an answer. It belongs to the fixture so that TearDown
    // can end those a test left open.
    DeferredCalls<QUrl> pages;
    std::unique_ptr<SettingsForm> window;
};

TEST_F(SignInSectionsTest, TheChatGPTSectionShowsTheCodeItsPageAndCopy)
{
    const std::shared_ptr<ProviderKeyFormViewModel> form = sharedForm("codex");
    CodexSignInSection &section = show(new CodexSignInSection(form, {.clock = clock, .clipboard = clipboard}));
    EXPECT_FALSE(shown("CodexUserCode"));
    EXPECT_EQ(part<QPushButton>("CodexStartButton").text(), QStringLiteral("Start ChatGPT Authorization"));
    saveGrab(*window, QStringLiteral("codex-sign-in-start"));

    click("CodexStartButton");
    ASSERT_TRUE(pumpUntil([&] { return !manager.codexCodes.calls.isEmpty(); }));
    // While the code is being requested a second start is blocked; the button returns as "Restart
    // Authorization" once the code has arrived.
    EXPECT_FALSE(part("CodexStartButton").isEnabled());
    // The reply brings the code to show and the page to open, and the checks that follow look for
    // exactly these two values.
    manager.codexCodes.calls.last().reply.finish({.userCode = u8("WXYZ-9876"),
        .verificationUrl = u8("https://chatgpt.example/device"),
        .deviceAuthId = u8("dev-1"),
        .interval = 5,
        .expiresIn = 900});
    pumpEvents();
    EXPECT_EQ(part<QLabel>("CodexUserCode").text(), QStringLiteral("WXYZ-9876"));
    EXPECT_EQ(part<QLabel>("CodexStatus").text(), QStringLiteral("Waiting for ChatGPT authorization…"));
    EXPECT_EQ(part<QPushButton>("CodexStartButton").text(), QStringLiteral("Restart Authorization"));

    click("CodexCopyCodeButton");
    // The copy is confirmed twice, on the button and in the hint below it, and the clipboard must
    // hold the bare code.
    EXPECT_EQ(clipboard.text(), QStringLiteral("WXYZ-9876"));
    EXPECT_EQ(part<QPushButton>("CodexCopyCodeButton").text(), QStringLiteral("Copied"));
    EXPECT_EQ(part<QLabel>("CodexCopyHint").text(), QStringLiteral("Auth code copied to clipboard."));
    click("CodexOpenChatGPTLink");
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl(QStringLiteral("https://chatgpt.example/device"))});
    saveGrab(*window, QStringLiteral("codex-sign-in-code"));

    // A page that is no web address is not offered; the code stays.
    click("CodexStartButton");
    // The first call is still in the list, so two entries mean that the restart really asked for a
    // new code.
    ASSERT_TRUE(pumpUntil([&] { return manager.codexCodes.calls.size() == 2; }));
    // The same code again but with a file address for the page, so the missing link can only come
    // from the address.
    manager.codexCodes.calls.last().reply.finish({.userCode = u8("WXYZ-9876"),
        .verificationUrl = u8("file:///etc/passwd"),
        .deviceAuthId = u8("dev-2"),
        .interval = 5,
        .expiresIn = 900});
    pumpEvents();
    EXPECT_FALSE(shown("CodexOpenChatGPTLink"));
    EXPECT_TRUE(shown("CodexUserCode"));
    // The new reply resets the button from "Copied", even though the code reads the same as
    // before.
    EXPECT_EQ(part<QPushButton>("CodexCopyCodeButton").text(), QStringLiteral("Copy"));
    // No poll was answered, so the authorization is still pending. The form is left while the
    // window and the manager exist.
    section.leaveForm();
}

TEST_F(SignInSectionsTest, TheOpenRouterSectionSignsInOrTakesAPastedKey)
{
    const std::shared_ptr<ProviderKeyFormViewModel> form = sharedForm("openrouter");
    int cancels = 0;
    // A browser that opens nothing. It files the requested address with the pending calls and
    // returns a task that ends when the test replies; the other two arguments are ignored.
    struct Page final : WebAuthenticationSession
    {
        explicit Page(DeferredCalls<QUrl> &calls)
            : calls(calls)
        {
        }
        QCoro::Task<QUrl> authenticate(QUrl url, QString, bool) override { return calls.take(url.toString(), {}); }
        DeferredCalls<QUrl> &calls;
    } browser{pages};
    // cancelPage just counts, so pressing Cancel does not end the waiting page by itself. The test
    // has to fail the reply further down.
    show(new OpenRouterSignInSection(form,
        {.browser = browser,
            .authorizeEndpoint = u8("https://openrouter.example/auth"),
            .apiBaseURL = u8("https://api.example/api/v1"),
            .account = AccountHandle(u8("uid-1"), accountLife.token()),
            .cancelPage = [&cancels] { ++cancels; }},
        [] {}));
    // Without a name and the consent only the key field is usable.
    EXPECT_FALSE(part("OpenRouterSignInButton").isEnabled());
    EXPECT_TRUE(part("OpenRouterKeyField").isEnabled());
    // Typed into the editor inside the field, key by key, so the form must pick up the text as it
    // changes. The echo mode check makes sure the key is not displayed.
    QTest::keyClicks(part<SecureFieldWithPaste>("OpenRouterKeyField").editor(), QStringLiteral("sk-or-typed"));
    EXPECT_EQ(form->apiKey(), QStringLiteral("sk-or-typed"));
    EXPECT_EQ(part<SecureFieldWithPaste>("OpenRouterKeyField").editor()->echoMode(), QLineEdit::Password);

    // The name and the consent together make the sign-in button usable; both are set before it is
    // clicked.
    form->setDisplayName(u8("My OpenRouter"));
    form->setAcceptedPrivacy(true);
    EXPECT_FALSE(shown("OpenRouterCancelSignInButton"));
    click("OpenRouterSignInButton");
    ASSERT_TRUE(pumpUntil([&] { return !pages.calls.isEmpty(); }));
    EXPECT_TRUE(shown("OpenRouterCancelSignInButton"));
    // During a browser sign-in the key field is locked, so the two ways of supplying a key cannot
    // run at once.
    EXPECT_FALSE(part("OpenRouterKeyField").isEnabled());
    saveGrab(*window, QStringLiteral("openrouter-sign-in-waiting"));

    click("OpenRouterCancelSignInButton");
    EXPECT_EQ(cancels, 1);
    // An ordinary exception, not the session's own cancelled-login error, so the section reports
    // that the page didn't open. The reply also ends the waiting state and hides Cancel again.
    pages.calls.last().reply.fail(std::make_exception_ptr(std::runtime_error("no browser")));
    ASSERT_TRUE(pumpUntil([&] { return shown("OpenRouterSignInError"); }));
    EXPECT_EQ(part<QLabel>("OpenRouterSignInError").text(),
        QStringLiteral("OpenRouter's sign-in page didn't open. Try again."));
    EXPECT_FALSE(shown("OpenRouterCancelSignInButton"));
    saveGrab(*window, QStringLiteral("openrouter-sign-in-error"));

    // Sets the phase on the form directly and skips the exchange with the service. The next lines
    // check without running events, so the section must follow the change at once.
    form->openRouter()->setOpenRouterSignInPhase(OpenRouterKeyForm::OpenRouterSignInCase::success);
    EXPECT_TRUE(shown("OpenRouterSignedIn"));
    EXPECT_FALSE(shown("OpenRouterSignInButton"));
    saveGrab(*window, QStringLiteral("openrouter-signed-in"));
}

TEST_F(SignInSectionsTest, TheMicrosoftSectionLeadsThroughTheChoosersByClicks)
{
    // The name, consent, sign-in mode, tenant and resource discovery are filled in before the
    // section is built, so it starts out ready to sign in.
    const std::shared_ptr<ProviderKeyFormViewModel> form = sharedForm("azure_openai");
    form->setDisplayName(u8("Work Azure"));
    form->setAcceptedPrivacy(true);
    form->azure()->setAzureAuthMode(u8("entra"));
    form->azure()->setAzureTenantId(u8("0b7e0f8a-1c2d-4e5f-8a9b-0c1d2e3f4a5b"));
    form->azure()->setAzureDiscoverResources(true);
    AzureEntraSignInSection &section =
        show(new AzureEntraSignInSection(form, {.clock = clock, .clipboard = clipboard}));
    EXPECT_EQ(part<QPushButton>("AzureEntraSignInButton").text(), QStringLiteral("Sign in with Microsoft"));
    EXPECT_FALSE(shown("AzureEntraCancelButton"));

    click("AzureEntraSignInButton");
    ASSERT_TRUE(pumpUntil([&] { return !manager.entraCodes.calls.isEmpty(); }));
    // The starting state lasts until the code arrives, so it is checked before the reply is
    // finished.
    EXPECT_TRUE(shown("AzureEntraStarting"));
    manager.entraCodes.calls.last().reply.finish({.flowId = u8("flow-1"),
        .userCode = u8("MS-CODE"),
        .verificationUrl = u8("https://microsoft.example/devicelogin"),
        .expiresIn = 900,
        .interval = 5});
    pumpEvents();
    EXPECT_EQ(part<QLabel>("AzureEntraUserCode").text(), QStringLiteral("MS-CODE"));
    EXPECT_TRUE(shown("AzureEntraCancelButton"));
    // Sign-in stays locked while a code is waiting to be used; Cancel is the way out.
    EXPECT_FALSE(part("AzureEntraSignInButton").isEnabled());
    click("AzureEntraCopyCodeButton");
    EXPECT_EQ(clipboard.text(), QStringLiteral("MS-CODE"));
    click("AzureEntraOpenSignInLink");
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl(QStringLiteral("https://microsoft.example/devicelogin"))});
    saveGrab(*window, QStringLiteral("azure-entra-code"));

    // The reply gave an interval of 5, so five seconds on the test's clock bring exactly one poll.
    // An "authorized" answer to it leads straight to the request for subscriptions.
    advance(5s);
    ASSERT_EQ(manager.entraPolls.calls.size(), 1);
    manager.entraPolls.calls.last().reply.finish({.status = u8("authorized")});
    ASSERT_TRUE(pumpUntil([&] { return !manager.subscriptions.calls.isEmpty(); }));
    manager.subscriptions.calls.last().reply.finish({{.id = u8("sub-1"), .name = u8("<b>Research</b>")}});
    pumpEvents();
    EXPECT_FALSE(shown("AzureEntraUserCode"));
    // The choosers appear one after another: resources are not offered until a subscription has
    // been picked.
    EXPECT_FALSE(shown("AzureResourcePicker"));
    auto &subscriptions = part<QComboBox>("AzureSubscriptionPicker");
    // One subscription gives two entries, because the prompt takes row 0. The first real choice is
    // therefore index 1 in each of the three pickers.
    ASSERT_EQ(subscriptions.count(), 2);
    EXPECT_EQ(subscriptions.itemText(0), QStringLiteral("Choose a subscription"));
    // The name comes from the service and must appear as it is, tags included.
    EXPECT_EQ(subscriptions.itemText(1), QStringLiteral("<b>Research</b>"));

    // Chosen as a person does: the list's row activated.
    subscriptions.setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the signal is sent as a user's choice
    // would send it. It is what sets off the request for resources.
    Q_EMIT subscriptions.activated(1);
    ASSERT_TRUE(pumpUntil([&] { return !manager.resources.calls.isEmpty(); }));
    EXPECT_TRUE(shown("AzureDiscoveryLoading"));
    // The subscription cannot be changed while its resources are loading, so the answer still
    // belongs to the row on display.
    EXPECT_FALSE(subscriptions.isEnabled());
    manager.resources.calls.last().reply.finish(
        {{.id = u8("res-1"), .name = u8("work"), .endpoint = u8("https://work.openai.azure.com")}});
    pumpEvents();
    auto &resources = part<QComboBox>("AzureResourcePicker");
    ASSERT_TRUE(shown("AzureResourcePicker"));
    resources.setCurrentIndex(1);
    Q_EMIT resources.activated(1);
    ASSERT_TRUE(pumpUntil([&] { return !manager.deployments.calls.isEmpty(); }));
    manager.deployments.calls.last().reply.finish(
        {{.id = u8("dep-1"), .name = u8("chat"), .model = u8("gpt-4o"), .format = u8("OpenAI")}});
    pumpEvents();
    auto &deployments = part<QComboBox>("AzureDeploymentPicker");
    ASSERT_TRUE(shown("AzureDeploymentPicker"));
    // The deployment's name and its model are joined, which tells apart deployments with similar
    // names.
    EXPECT_EQ(deployments.itemText(1), QStringLiteral("chat · gpt-4o"));
    // The prompt in row 0 is not a deployment, so the button stays off until a real row has been
    // activated.
    EXPECT_FALSE(part("AzureUseDeploymentButton").isEnabled());
    deployments.setCurrentIndex(1);
    Q_EMIT deployments.activated(1);
    EXPECT_TRUE(part("AzureUseDeploymentButton").isEnabled());
    saveGrab(*window, QStringLiteral("azure-entra-choosers"));

    // Set before the click so that the cancel call is answered at once. A null exception pointer
    // means that it succeeded.
    manager.entraCancels.autoReply = [](const QString &) { return std::exception_ptr(); };
    click("AzureEntraCancelButton");
    pumpEvents();
    // Cancelling after the authorization still returns the section to its start: the choosers go
    // and the first button text is back.
    EXPECT_FALSE(shown("AzureSubscriptionPicker"));
    EXPECT_EQ(part<QPushButton>("AzureEntraSignInButton").text(), QStringLiteral("Sign in with Microsoft"));
    // The cancel names the flow from the first reply and is sent once.
    EXPECT_EQ(manager.entraCancels.argsSent(), QStringList{u8("flow-1")});
    section.leaveForm();
}

} // namespace
} // namespace quorell::test
