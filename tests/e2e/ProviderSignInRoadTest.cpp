/*
 * Walks a person through provider sign-ins in the add and edit sheets, then compares what the
 * window shows with the requests the fake backend logged. The helpers follow the road's order:
 * open the form, read the code, press Add, find the row. They return AssertionResult, so the
 * message of a failed step reaches the test's ASSERT_TRUE. Pages meant for the browser are caught
 * in CaughtPages, where the tests read them instead of a real browser opening. A device code
 * finishes only after repeated polls, which is why some waits are longer than the usual deadline.
 */
#include "tests/e2e/AIConnectionSteps.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/CaughtPages.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonObject>
#include <QtCore/QMimeData>
#include <QtCore/QUrlQuery>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace quorell::e2e {
namespace {

// The parameter is the window size. The fixture holds no state: each test makes its own page
// catcher and app.
class ProviderSignInRoad : public testing::TestWithParam<QSize>
{};

// Two polls five seconds apart finish a demo device code.
constexpr auto signInRoadPollWait = 25s;

// Waits for the sheet to show text somewhere in its form, then scrolls to it.
testing::AssertionResult signInRoadReadText(Person &person, const QString &text,
    std::chrono::milliseconds deadline = kSeeDeadline)
{
    // The label is searched for anew at each call, so one that the sheet replaces while waiting is
    // still found. The whole text must match. The return type is spelled out because a QLabel
    // pointer and nullptr would otherwise be deduced as two different types.
    const auto find = [&text]() -> QLabel * {
        for (const QString &sheet : {QStringLiteral("AddProviderKeySheet"), QStringLiteral("EditProviderKeySheet")}) {
            if (QDialog *dialog = shownAIConnectionSheet(sheet)) {
                for (QLabel *label : dialog->findChildren<QLabel *>()) {
                    if (label->isVisible() && label->text() == text)
                        return label;
                }
            }
        }
        return nullptr;
    };
    // isVisible is also true for a label scrolled out of view, so this wait can end before the
    // person could read the text; the scroll after it brings the label into sight.
    if (auto shown = person.waitUntil([&] { return find() != nullptr; }, text, deadline); !shown)
        return shown;
    // The search itself is handed over, not the label it found, so the label can be looked up
    // again while scrolling.
    if (!reachInAIConnectionSheet(person, find, text))
        return testing::AssertionFailure() << "cannot scroll to \"" << text.toStdString() << "\"";
    return testing::AssertionSuccess();
}

// Settings → AI → Add, then the provider's row of the first step (or of
// More Providers), up to the provider's form with its name typed and the
// message sharing accepted.
testing::AssertionResult signInRoadOpenForm(Person &person, const QString &provider, const QString &name,
    bool fromMoreProviders = false)
{
    if (auto opened = openAddAIConnectionSheet(person); !opened)
        return opened;
    if (fromMoreProviders) {
        if (auto more = clickInAIConnectionSheet(person, QStringLiteral("add-provider-key-more-providers")); !more)
            return more;
    }
    // The row's object name is the prefix and the provider's key, for example
    // provider-choice-codex for ChatGPT.
    if (auto row = clickInAIConnectionSheet(person, QStringLiteral("provider-choice-") + provider); !row)
        return row;
    // The fields used next belong to the second step, so its view has to be up before anything in
    // it is clicked.
    if (auto form = person.waitUntil([] { return shownNamed<QWidget>(QStringLiteral("AddProviderKeyStep2View")); },
            QStringLiteral("the provider's form"));
        !form)
        return form;
    // This clicks without looking at the state first, so it relies on a new form starting with the
    // sharing not yet accepted.
    if (auto shared = clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.acceptedPrivacy"));
        !shared)
        return shared;
    return fillInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.displayName"), name);
}

// Opens the picker's list and clicks its entry showing item.
testing::AssertionResult signInRoadPick(Person &person, const QString &pickerName, const QString &item)
{
    // The cast gives null both when nothing was reached and when the widget reached is no combo
    // box, so one check covers both.
    auto *picker = qobject_cast<QComboBox *>(reachInAIConnectionSheet(person, pickerName));
    if (!picker)
        return testing::AssertionFailure() << "cannot reach " << pickerName.toStdString();
    return pickFromList(person, picker, item);
}

// How many rows of the connections list are named name.
int signInRoadRowsNamed(Person &person, const QString &name)
{
    int rows = 0;
    for (QWidget *row : person.seenNamed(QStringLiteral("ProviderAccountRow"))) {
        // A row counts once, however many widgets inside it show the name.
        if (!person.seenWithTextInside(*row, name).isEmpty())
            ++rows;
    }
    return rows;
}

// The sheet closed and the list shows the new connection once.
testing::AssertionResult signInRoadListed(Person &person, const QString &name)
{
    // The sheet has to be gone before the name is looked for, as the same name was typed into its
    // form.
    if (auto closed =
            person.waitUntil([] { return shownAIConnectionSheet(QStringLiteral("AddProviderKeySheet")) == nullptr; },
                QStringLiteral("the add sheet closed"), signInRoadPollWait);
        !closed)
        return closed;
    if (!person.waitToSee(name))
        return testing::AssertionFailure() << "the list shows no " << name.toStdString();
    // With the name already seen, 0 means that it stands outside a connection row, and 2 that the
    // connection was added twice.
    if (const int shown = signInRoadRowsNamed(person, name); shown != 1)
        return testing::AssertionFailure() << "the list shows " << name.toStdString() << " " << shown << " times";
    return testing::AssertionSuccess();
}

// A finished device code leaves Add to the person, as the form says.
testing::AssertionResult signInRoadAdd(Person &person, const QString &finishedText)
{
    // Add waits for the finished text. Two polls five seconds apart take about 10 seconds, so the
    // 25 allowed leave room for a slow run.
    if (auto read = signInRoadReadText(person, finishedText, signInRoadPollWait); !read)
        return read;
    person.look(QStringLiteral("signed-in"));
    return clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.add"));
}

} // namespace

// ChatGPT's sign-in: a person starts it, copies the code, opens ChatGPT's
// page and waits; the connection comes once the backend finds it done.
TEST_P(ProviderSignInRoad, ChatGPTDeviceCodeIsCopiedOpenedAndAddsTheConnection)
{
    // Declared before the app, so it is there when the app starts and is destroyed only after it.
    CaughtPages pages;
    AppUnderTest app(GetParam(), QStringLiteral("provider-sign-in-chatgpt"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(signInRoadOpenForm(person, QStringLiteral("codex"), QStringLiteral("My ChatGPT")));

    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("CodexStartButton")));
    // The same code is followed through three places: the label here, the clipboard, and user_code
    // in the last poll.
    ASSERT_TRUE(signInRoadReadText(person, QStringLiteral("QRL7-6007")));
    person.look(QStringLiteral("code"));

    // Cleared first, so that a code left there by an earlier run, such as the one at another
    // window size, cannot pass for this copy.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("CodexCopyCodeButton")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Copied")));
    // The clipboard keeps ownership of this object, so it is read at once and must not be held
    // past the next change of the clipboard.
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), QStringLiteral("QRL7-6007"));
    // The code is to be there as plain text alone, with no HTML or link beside it.
    EXPECT_FALSE(copied->hasHtml());
    EXPECT_FALSE(copied->hasUrls());

    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("CodexOpenChatGPTLink")));
    ASSERT_TRUE(person.waitUntil([&] { return !pages.opened.isEmpty(); }, QStringLiteral("ChatGPT's page asked for")));
    // The whole list is compared, so a page opened twice by one click fails too.
    EXPECT_EQ(pages.opened, QList<QUrl>{QUrl(QStringLiteral("https://chatgpt.example/device"))});

    ASSERT_TRUE(signInRoadAdd(person, QStringLiteral("Connected. Choose Add to finish.")));
    ASSERT_TRUE(signInRoadListed(person, QStringLiteral("My ChatGPT")));
    // The finished poll has already made the connection at the backend. Add only takes it over, so
    // a plain create request here would mean a duplicate.
    EXPECT_TRUE(app.backend().requests("POST", "/api/v1/provider-accounts").isEmpty())
        << "Add made no second connection";
    const QList<fake::Request> polls = app.backend().requests("POST", "/api/v1/provider-accounts/codex/poll");
    ASSERT_EQ(polls.size(), 2) << "one pending poll, then the finished one";
    EXPECT_EQ(requestJson(polls.last())[QStringLiteral("user_code")].toString(), QStringLiteral("QRL7-6007"));
    person.look(QStringLiteral("listed"));
}

// OpenRouter's browser sign-in: the authorization page goes to the browser,
// and the callback comes back as a second launch hands it over. A callback
// whose state is not the page's own is turned away; the right one is
// exchanged with the verifier behind the page's challenge.
TEST_P(ProviderSignInRoad, OpenRouterCallbackIsExchangedOnlyForItsOwnState)
{
    CaughtPages pages;
    AppUnderTest app(GetParam(), QStringLiteral("provider-sign-in-openrouter"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(signInRoadOpenForm(person, QStringLiteral("openrouter"), QStringLiteral("My OpenRouter")));

    // Waiting for the count to grow, not just for a page to be there, lets this serve both
    // sign-ins: at the second one a page is already caught, so it waits for two. An empty query
    // tells the caller that the click or the page failed.
    const auto signInAndTakePage = [&]() -> QUrlQuery {
        const qsizetype before = pages.opened.size();
        if (!clickInAIConnectionSheet(person, QStringLiteral("OpenRouterSignInButton"))
            || !person.waitUntil([&] { return pages.opened.size() > before; }, QStringLiteral("OpenRouter's page")))
            return {};
        return QUrlQuery(pages.opened.last());
    };

    const QUrlQuery first = signInAndTakePage();
    ASSERT_FALSE(first.isEmpty());
    // The backend's callback page hands the code on to the app's own link.
    const QUrl callbackPage(first.queryItemValue(QStringLiteral("callback_url"), QUrl::FullyDecoded));
    // The callback goes to the loopback address. Only the end of the path is compared, so what
    // stands before provider-accounts is left open, as is the port.
    EXPECT_EQ(callbackPage.host(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(callbackPage.path().endsWith(QStringLiteral("/provider-accounts/openrouter/oauth/callback")))
        << callbackPage.toString().toStdString();
    // S256 says that the challenge is a SHA-256 hash of the verifier. The page does not carry the
    // verifier, so the match can be checked only once the exchange has sent it.
    EXPECT_EQ(first.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_FALSE(first.queryItemValue(QStringLiteral("code_challenge")).isEmpty());
    const QString firstState = first.queryItemValue(QStringLiteral("state"));
    ASSERT_FALSE(firstState.isEmpty());
    // While the browser has the sign-in, the sheet cannot be left; only the
    // sign-in's own Cancel is offered.
    QDialog *sheet = shownAIConnectionSheet(QStringLiteral("AddProviderKeySheet"));
    ASSERT_TRUE(sheet);
    // Hidden buttons are passed over. A visible Cancel must be enabled exactly when it is the
    // sign-in's own, so the sheet's Cancel may stay in view as long as it is disabled.
    for (const QPushButton *button : sheet->findChildren<QPushButton *>()) {
        if (button->isVisible() && button->text() == QStringLiteral("Back"))
            ADD_FAILURE() << "Back is offered while signing in";
        if (button->isVisible() && button->text() == QStringLiteral("Cancel"))
            EXPECT_EQ(button->isEnabled(), button->objectName() == QStringLiteral("OpenRouterCancelSignInButton"));
    }
    person.look(QStringLiteral("signing-in"));

    const QString callback =
        QStringLiteral("quorell://provider-accounts/openrouter/oauth?code=demo-openrouter-code&state=");
    // Only the state is wrong here: for a state of abc the link carries not-abc, with the same
    // code as the right callback. A refusal can therefore come only from comparing states.
    ASSERT_TRUE(openLinkFromOutside(person, callback + QStringLiteral("not-") + firstState));
    ASSERT_TRUE(person.waitUntil(
        [] {
            // The text is read as a property, which needs no knowledge of the error's widget
            // class. A widget without that property gives an empty string, and the wait goes on.
            const QWidget *error = shownNamed<QWidget>(QStringLiteral("OpenRouterSignInError"));
            return error && error->property("text").toString().contains(QStringLiteral("Try again"));
        },
        QStringLiteral("the sign-in's failure")));
    // Checked after the error shows, since an empty log before the callback was handled would
    // prove nothing. The app turns the callback away by itself, without asking the backend, and
    // keeps the sheet open for another try.
    EXPECT_TRUE(app.backend().requests("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange").isEmpty());
    EXPECT_TRUE(shownAIConnectionSheet(QStringLiteral("AddProviderKeySheet")));
    person.look(QStringLiteral("wrong-state"));

    // The refused sign-in is not resumed: the button is pressed again, and the new page brings its
    // own state and challenge.
    const QUrlQuery second = signInAndTakePage();
    ASSERT_FALSE(second.isEmpty());
    const QString state = second.queryItemValue(QStringLiteral("state"));
    EXPECT_NE(state, firstState) << "every sign-in has a state of its own";
    ASSERT_TRUE(openLinkFromOutside(person, callback + state));
    // Nothing presses Add on this road. The right callback alone completes the exchange, closes
    // the sheet and lists the connection.
    ASSERT_TRUE(signInRoadListed(person, QStringLiteral("My OpenRouter")));

    const QList<fake::Request> exchanges =
        app.backend().requests("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange");
    // Two callbacks came in, but only the second may lead to an exchange.
    ASSERT_EQ(exchanges.size(), 1);
    const QJsonObject body = requestJson(exchanges.first());
    EXPECT_EQ(body[QStringLiteral("code")].toString(), QStringLiteral("demo-openrouter-code"));
    const QByteArray verifier = body[QStringLiteral("code_verifier")].toString().toUtf8();
    ASSERT_FALSE(verifier.isEmpty());
    // This repeats the S256 rule: hash the verifier's bytes, then write the hash as base64url
    // without padding, which makes 43 characters of its 32 bytes. Comparing with the second page's
    // challenge also catches a verifier kept from the first sign-in.
    const QByteArray challenge = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    EXPECT_EQ(QString::fromLatin1(challenge), second.queryItemValue(QStringLiteral("code_challenge")));
    person.look(QStringLiteral("listed"));
}

// Azure OpenAI with Microsoft Entra and discovery: a sign-in reads the
// subscriptions, the person chooses the subscription, resource and
// deployment, and a second sign-in for that deployment adds the connection.
TEST_P(ProviderSignInRoad, AzureEntraSignInFindsTheDeploymentAndAddsTheConnection)
{
    CaughtPages pages;
    AppUnderTest app(GetParam(), QStringLiteral("provider-sign-in-azure"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(signInRoadOpenForm(person, QStringLiteral("azure_openai"), QStringLiteral("My Azure"), true));

    // The mode is picked first, as the tenant, client and discovery controls used next are for the
    // Entra sign-in.
    ASSERT_TRUE(signInRoadPick(person, QStringLiteral("azureAuthMode"), QStringLiteral("Microsoft Entra ID")));
    ASSERT_TRUE(fillInAIConnectionSheet(person, QStringLiteral("azureTenantId"),
        QStringLiteral("3c9f2a71-5903-4b6e-9d10-000060070001")));
    ASSERT_TRUE(fillInAIConnectionSheet(person, QStringLiteral("azureClientId"),
        QStringLiteral("6c2f1e9a-4b7d-4e3a-9f1c-000060070002")));
    auto *discover =
        qobject_cast<QAbstractButton *>(reachInAIConnectionSheet(person, QStringLiteral("azureDiscoverResources")));
    ASSERT_TRUE(discover);
    // A click toggles the button, so one that starts checked is left alone; clicking it would turn
    // discovery off and no subscriptions would be read.
    if (!discover->isChecked())
        ASSERT_TRUE(person.click(discover));
    person.look(QStringLiteral("entra-form"));

    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AzureEntraSignInButton")));
    ASSERT_TRUE(signInRoadReadText(person, QStringLiteral("QRL-ENTRA-6007")));
    person.look(QStringLiteral("code"));
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AzureEntraOpenSignInLink")));
    ASSERT_TRUE(person.waitUntil([&] { return !pages.opened.isEmpty(); }, QStringLiteral("Microsoft's page")));
    EXPECT_EQ(pages.opened.last(), QUrl(QStringLiteral("https://microsoft.example/devicelogin")));
    const QList<fake::Request> starts =
        app.backend().requests("POST", "/api/v1/provider-accounts/azure/entra/device-code");
    ASSERT_EQ(starts.size(), 1);
    const QJsonObject started = requestJson(starts.first());
    // Both sign-ins of this road post to the same path. This flag tells them apart: true for the
    // one that looks for resources, false for the one that adds the connection.
    EXPECT_TRUE(started[QStringLiteral("discover_resources")].toBool());

    // The chooser appears only once polling has finished the sign-in, hence the long wait. The
    // choosers after it need no new sign-in and get the usual deadline.
    ASSERT_TRUE(person.waitUntil([] { return shownNamed<QComboBox>(QStringLiteral("AzureSubscriptionPicker")); },
        QStringLiteral("the subscription chooser"), signInRoadPollWait));
    ASSERT_TRUE(signInRoadPick(person, QStringLiteral("AzureSubscriptionPicker"), QStringLiteral("Demo Subscription")));
    ASSERT_TRUE(person.waitUntil([] { return shownNamed<QComboBox>(QStringLiteral("AzureResourcePicker")); },
        QStringLiteral("the resource chooser")));
    // The picker can be on screen before its entries have arrived, so the entry itself is waited
    // for. findText gives -1 while it is absent.
    ASSERT_TRUE(person.waitUntil(
        [] {
            const QComboBox *resources = shownNamed<QComboBox>(QStringLiteral("AzureResourcePicker"));
            return resources && resources->findText(QStringLiteral("quorell-demo")) >= 0;
        },
        QStringLiteral("the demo resource listed")));
    ASSERT_TRUE(signInRoadPick(person, QStringLiteral("AzureResourcePicker"), QStringLiteral("quorell-demo")));
    ASSERT_TRUE(person.waitUntil(
        [] {
            // The entry at index 1 is picked below, so one entry is not enough: with a count of 1
            // only index 0 exists.
            const QComboBox *deployments = shownNamed<QComboBox>(QStringLiteral("AzureDeploymentPicker"));
            return deployments && deployments->count() > 1;
        },
        QStringLiteral("the deployments listed")));
    const QComboBox *deployments = shownNamed<QComboBox>(QStringLiteral("AzureDeploymentPicker"));
    // The entry is chosen by its place, whatever its label reads. Which deployment it stands for
    // is checked in the request, where the name must be chat.
    ASSERT_TRUE(signInRoadPick(person, QStringLiteral("AzureDeploymentPicker"), deployments->itemText(1)));
    person.look(QStringLiteral("chosen"));

    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AzureUseDeploymentButton")));
    // Using the deployment starts a sign-in of its own, so the requests on this path go from 1 to
    // 2. Waiting for the second keeps last() below from returning the discovery request.
    ASSERT_TRUE(person.waitUntil(
        [&] { return app.backend().requests("POST", "/api/v1/provider-accounts/azure/entra/device-code").size() == 2; },
        QStringLiteral("the sign-in for the deployment")));
    const QJsonObject forDeployment =
        requestJson(app.backend().requests("POST", "/api/v1/provider-accounts/azure/entra/device-code").last());
    EXPECT_FALSE(forDeployment[QStringLiteral("discover_resources")].toBool());
    // The configuration joins both halves of the road: the endpoint and deployment come from the
    // choosers, the tenant and client from what was typed before the first sign-in.
    const QJsonObject config = forDeployment[QStringLiteral("account_config")].toObject();
    EXPECT_EQ(config[QStringLiteral("resource_endpoint")].toString(),
        QStringLiteral("https://quorell-demo.openai.azure.com"));
    EXPECT_EQ(config[QStringLiteral("deployment_name")].toString(), QStringLiteral("chat"));
    EXPECT_EQ(config[QStringLiteral("tenant_id")].toString(), QStringLiteral("3c9f2a71-5903-4b6e-9d10-000060070001"));
    EXPECT_EQ(config[QStringLiteral("client_id")].toString(), QStringLiteral("6c2f1e9a-4b7d-4e3a-9f1c-000060070002"));
    // Both sign-ins show the same code, so this text alone would not prove that the second has
    // begun; the count of requests awaited above does.
    ASSERT_TRUE(signInRoadReadText(person, QStringLiteral("QRL-ENTRA-6007")));

    ASSERT_TRUE(signInRoadAdd(person, QStringLiteral("Authorized. Choose Add to finish setup.")));
    ASSERT_TRUE(signInRoadListed(person, QStringLiteral("My Azure")));
    // One cancel is expected for two sign-ins: the discovery one is given up, while the one for
    // the deployment runs to its end.
    EXPECT_EQ(app.backend().requests("POST", "/api/v1/provider-accounts/azure/entra/cancel").size(), 1)
        << "the discovery sign-in was closed at the backend";
    person.look(QStringLiteral("listed"));
}

// The demo's Entra connection renews its Microsoft sign-in from its edit
// sheet.
TEST_P(ProviderSignInRoad, TeamAzureRenewsItsMicrosoftSignInFromTheEditSheet)
{
    CaughtPages pages;
    AppUnderTest app(GetParam(), QStringLiteral("provider-sign-in-renew"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("AI")));

    // A QPointer turns null when its widget is destroyed, so a list that rebuilds its rows leaves
    // no dangling pointer here.
    const QPointer<QWidget> name = person.waitToSee(QStringLiteral("Team Azure"));
    ASSERT_TRUE(name) << "Team Azure listed";
    // Searching outward from the name finds the edit control that encloses it, so another
    // connection's control cannot be clicked by mistake.
    QWidget *edit = Person::around(name, QStringLiteral("ProviderAccountEdit"));
    ASSERT_TRUE(edit);
    ASSERT_TRUE(person.click(edit));
    ASSERT_TRUE(
        person.waitUntil([] { return shownAIConnectionSheet(QStringLiteral("EditProviderKeySheet")) != nullptr; },
            QStringLiteral("the edit sheet")));
    person.look(QStringLiteral("edit-sheet"));

    // The button has the same name as in the add form, and signInRoadReadText searches both
    // sheets, so the same helpers work here.
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AzureEntraSignInButton")));
    ASSERT_TRUE(signInRoadReadText(person, QStringLiteral("QRL-ENTRA-6007")));
    const QList<fake::Request> starts =
        app.backend().requests("POST", "/api/v1/provider-accounts/azure/entra/device-code");
    ASSERT_EQ(starts.size(), 1);
    const QJsonObject renewal = requestJson(starts.first());
    // The account's id ties the sign-in to the existing connection. Nothing was typed on this
    // road, so the endpoint and tenant checked next must come from the saved connection.
    EXPECT_EQ(renewal[QStringLiteral("account_id")].toString(), QStringLiteral("e7f8a9b0-0004-4c00-8000-000059030002"));
    const QJsonObject config = renewal[QStringLiteral("account_config")].toObject();
    EXPECT_EQ(config[QStringLiteral("resource_endpoint")].toString(),
        QStringLiteral("https://team-demo.openai.azure.com"));
    EXPECT_EQ(config[QStringLiteral("tenant_id")].toString(), QStringLiteral("3c9f2a71-5903-4b6e-9d10-000059030003"));
    person.look(QStringLiteral("code"));

    // The edit sheet ends with Save where the add sheet has Add, so signInRoadAdd does not fit and
    // the text is awaited directly.
    ASSERT_TRUE(
        signInRoadReadText(person, QStringLiteral("Authorized. Choose Save to finish setup."), signInRoadPollWait));
    // As with the other device codes, two polls finish the sign-in. More would mean that polling
    // went on after the authorization.
    EXPECT_EQ(app.backend().requests("POST", "/api/v1/provider-accounts/azure/entra/poll").size(), 2);
    person.look(QStringLiteral("authorized"));
    ASSERT_TRUE(person.click(shownAIConnectionSheet(QStringLiteral("EditProviderKeySheet"))
                                 ->findChild<QWidget *>(QStringLiteral("edit-provider-key-save"))));
    ASSERT_TRUE(
        person.waitUntil([] { return shownAIConnectionSheet(QStringLiteral("EditProviderKeySheet")) == nullptr; },
            QStringLiteral("the edit sheet closed")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Team Azure")));
    EXPECT_EQ(signInRoadRowsNamed(person, QStringLiteral("Team Azure")), 1) << "renewed in place, not added again";
    person.look(QStringLiteral("renewed"));
}

// All four roads run once for each window size.
INSTANTIATE_TEST_SUITE_P(WindowSizes, ProviderSignInRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
