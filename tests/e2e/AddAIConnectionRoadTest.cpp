#include "tests/e2e/AIConnectionSteps.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonObject>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AddAIConnectionRoad : public testing::TestWithParam<QSize>
{};

const QByteArray addRoadProbePath = "/api/v1/provider-accounts/test-key";
const QByteArray addRoadCreatePath = "/api/v1/provider-accounts";

// The add sheet while it is on screen.
QDialog *addRoadSheet()
{
    return shownAIConnectionSheet(QStringLiteral("AddProviderKeySheet"));
}

// The add sheet shows its page of that name.
bool addRoadShowsPage(const QString &page)
{
    const QDialog *sheet = addRoadSheet();
    const QWidget *shown = sheet ? sheet->findChild<QWidget *>(page) : nullptr;
    return shown && shown->isVisible();
}

// The scroll view the widget lies in, which a person turns the wheel over
// to bring it into view.
QWidget *addRoadScrollAround(QWidget *inner)
{
    for (QWidget *up = inner->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea *>(up))
            return up;
    }
    return inner;
}

// From the first step, a key provider's form filled with a name, the
// consent and the key, up to the Add button.
testing::AssertionResult fillKeyForm(Person &person, const QString &provider, const QString &name, const QString &key)
{
    if (auto opened = clickInAIConnectionSheet(person, QStringLiteral("provider-choice-") + provider); !opened)
        return opened;
    if (!person.waitToSee(QStringLiteral("API key")))
        return testing::AssertionFailure() << "the key form";
    if (auto typed = fillInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.displayName"), name);
        !typed)
        return typed;
    if (auto accepted = clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.acceptedPrivacy"));
        !accepted)
        return accepted;
    return fillInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.apiKey"), key);
}

} // namespace

// Settings → AI → Add → Anthropic: the form shows the key page, the consent
// and the key; what the person typed is what the probe and the create carry,
// and the new connection is listed once the sheet closes.
TEST_P(AddAIConnectionRoad, AKeyProviderIsAddedWithExactlyTheTypedNameAndKey)
{
    AppUnderTest app(GetParam(), QStringLiteral("add-ai-connection"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openAddAIConnectionSheet(person));
    person.look(QStringLiteral("add-sheet"));

    const QString name = QStringLiteral("Team Claude");
    const QString key = QStringLiteral("sk-ant-road-7f3a");
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("provider-choice-anthropic")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Share my messages with Anthropic Claude")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Get a key from Anthropic Claude ↗")));
    person.look(QStringLiteral("anthropic-form"));
    ASSERT_TRUE(fillInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.displayName"), name));
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.acceptedPrivacy")));
    ASSERT_TRUE(fillInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.apiKey"), key));
    person.look(QStringLiteral("anthropic-filled"));
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.add")));
    ASSERT_TRUE(person.waitUntil([] { return addRoadSheet() == nullptr; }, QStringLiteral("the sheet closed")));

    const QList<fake::Request> probes = app.backend().requests("POST", addRoadProbePath);
    ASSERT_EQ(probes.size(), 1);
    EXPECT_EQ(requestJson(probes.first())[QStringLiteral("provider")].toString(), QStringLiteral("anthropic"));
    EXPECT_EQ(requestJson(probes.first())[QStringLiteral("api_key")].toString(), key);
    const QList<fake::Request> creates = app.backend().requests("POST", addRoadCreatePath);
    ASSERT_EQ(creates.size(), 1);
    const QJsonObject created = requestJson(creates.first());
    EXPECT_EQ(created[QStringLiteral("provider")].toString(), QStringLiteral("anthropic"));
    EXPECT_EQ(created[QStringLiteral("display_name")].toString(), name);
    EXPECT_EQ(created[QStringLiteral("api_key")].toString(), key);

    ASSERT_TRUE(person.waitToSee(name));
    EXPECT_TRUE(person.seesText(QStringLiteral("Work OpenAI")));
    person.look(QStringLiteral("list-with-new"));
}

// A key the provider did not confirm is warned about and added only on
// "Add Anyway"; a refused key shows the provider's word and adds nothing.
TEST_P(AddAIConnectionRoad, AWarnedKeyIsAddedAnywayAndARefusedKeyIsNot)
{
    AppUnderTest app(GetParam(), QStringLiteral("add-ai-connection-probe"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openAddAIConnectionSheet(person));
    ASSERT_TRUE(fillKeyForm(person, QStringLiteral("openai"), QStringLiteral("Refused key"),
        QStringLiteral("sk-refused-road")));
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.add")));
    QPointer<QWidget> refusal = person.waitToSee(QStringLiteral("The provider refused the API key."));
    ASSERT_TRUE(refusal);
    person.look(QStringLiteral("refused"));
    EXPECT_FALSE(person.seesText(QStringLiteral("Add Anyway")));
    EXPECT_TRUE(addRoadSheet()) << "a refused key keeps the form open";
    EXPECT_TRUE(app.backend().requests("POST", addRoadCreatePath).isEmpty());
    ASSERT_TRUE(person.click(QStringLiteral("Cancel")));
    ASSERT_TRUE(person.waitUntil([] { return addRoadSheet() == nullptr; }, QStringLiteral("the sheet closed")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Refused key")));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("add-provider-key")));
    ASSERT_TRUE(person.waitUntil([] { return addRoadShowsPage(QStringLiteral("AddProviderKeyStep1")); },
        QStringLiteral("the add sheet again")));
    ASSERT_TRUE(fillKeyForm(person, QStringLiteral("openai"), QStringLiteral("Unverified key"),
        QStringLiteral("sk-unverified-road")));
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.add")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("The provider did not confirm the API key.")));
    EXPECT_TRUE(app.backend().requests("POST", addRoadCreatePath).isEmpty()) << "a warning waits for the person";
    person.look(QStringLiteral("warned"));
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.addAnyway")));
    ASSERT_TRUE(person.waitUntil([] { return addRoadSheet() == nullptr; }, QStringLiteral("the sheet closed")));

    const QList<fake::Request> creates = app.backend().requests("POST", addRoadCreatePath);
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(requestJson(creates.first())[QStringLiteral("display_name")].toString(),
        QStringLiteral("Unverified key"));
    EXPECT_EQ(requestJson(creates.first())[QStringLiteral("api_key")].toString(), QStringLiteral("sk-unverified-road"));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Unverified key")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Refused key")));
    person.look(QStringLiteral("list-with-unverified"));
}

// The demo's model server answers on LM Studio's port: step 1 finds it,
// its Connect opens the form with the server's address, and the connection
// is made as an OpenAI-compatible server at that address.
TEST_P(AddAIConnectionRoad, TheModelServerFoundOnThisComputerIsConnectedAtItsAddress)
{
    AppUnderTest app(GetParam(), QStringLiteral("add-ai-connection-local"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openAddAIConnectionSheet(person));

    // Found without asking.
    QWidget *card =
        Person::around(person.waitToSee(QStringLiteral("LM Studio")), QStringLiteral("DetectedProviderCard"));
    ASSERT_TRUE(card);
    person.look(QStringLiteral("found-lm-studio"));
    auto *connectButton = card->findChild<QPushButton *>(QStringLiteral("DetectedProviderConnectButton"));
    ASSERT_TRUE(connectButton);
    ASSERT_TRUE(person.click(connectButton));

    QDialog *sheet = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            sheet = addRoadSheet();
            return sheet && sheet->findChild<QWidget *>(QStringLiteral("AddProviderKeyStep2View"));
        },
        QStringLiteral("the server's form")));
    QWidget *addressField = sheet->findChild<QWidget *>(QStringLiteral("localBaseUrl"));
    ASSERT_TRUE(addressField);
    auto *address = addressField->findChild<QLineEdit *>();
    ASSERT_TRUE(address);
    EXPECT_TRUE(address->text().contains(QStringLiteral("127.0.0.1:%1").arg(app.backend().port())))
        << address->text().toStdString();
    ASSERT_TRUE(reachInAIConnectionSheet(
        person, [address] { return address; }, QStringLiteral("the address")));
    person.look(QStringLiteral("server-form"));
    const QString serverAddress = address->text();

    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.acceptedPrivacy")));
    ASSERT_TRUE(clickInAIConnectionSheet(person, QStringLiteral("AddProviderKeyStep2View.add")));
    ASSERT_TRUE(person.waitUntil([] { return addRoadSheet() == nullptr; }, QStringLiteral("the sheet closed")));

    const QList<fake::Request> creates = app.backend().requests("POST", addRoadCreatePath);
    ASSERT_EQ(creates.size(), 1);
    const QJsonObject created = requestJson(creates.first());
    EXPECT_EQ(created[QStringLiteral("provider")].toString(), QStringLiteral("openai_compatible"));
    EXPECT_EQ(created[QStringLiteral("account_config")][QStringLiteral("base_url")].toString(), serverAddress);
    EXPECT_EQ(created[QStringLiteral("display_name")].toString(), QStringLiteral("LM Studio"));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("LM Studio")));
    person.look(QStringLiteral("list-with-server"));
}

// More Providers lists the rest on a page of its own, and Back returns to
// the first step; every part of the first step is within reach by scrolling.
TEST_P(AddAIConnectionRoad, MoreProvidersOpensItsPageAndBackReturns)
{
    AppUnderTest app(GetParam(), QStringLiteral("add-ai-connection-more"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openAddAIConnectionSheet(person));

    QDialog *sheet = addRoadSheet();
    ASSERT_TRUE(sheet);
    const QWidget *settings = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->frameGeometry().contains(sheet->frameGeometry())) << "the sheet fits its window";
    QWidget *cancel = sheet->findChild<QWidget *>(QStringLiteral("add-provider-key-cancel"));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(person.seesFully(*cancel));

    QWidget *more = sheet->findChild<QWidget *>(QStringLiteral("add-provider-key-more-providers"));
    ASSERT_TRUE(more);
    ASSERT_TRUE(person.scrollUntil(
        addRoadScrollAround(more), -1, [&] { return person.seesEndOfScrollAround(*more); },
        QStringLiteral("the end of the first step")));
    EXPECT_TRUE(person.seesFully(*more));
    EXPECT_TRUE(person.seesFully(*cancel)) << "the sheet's bar stays while its page scrolls";
    person.look(QStringLiteral("step1-end"));
    ASSERT_TRUE(person.click(more));
    ASSERT_TRUE(person.waitUntil([] { return addRoadShowsPage(QStringLiteral("AddProviderKeyMoreProviders")); },
        QStringLiteral("the More Providers page")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Mistral AI")));
    const QWidget *page = sheet->findChild<QWidget *>(QStringLiteral("AddProviderKeyMoreProviders"));
    EXPECT_FALSE(person.seenWithTextInside(*page, QStringLiteral("OpenAI-compatible server")).isEmpty());
    EXPECT_TRUE(person.seenWithTextInside(*page, QStringLiteral("Anthropic")).isEmpty())
        << "the first step's providers are not offered twice";
    person.look(QStringLiteral("more-providers"));

    ASSERT_TRUE(person.click(QStringLiteral("Back")));
    ASSERT_TRUE(person.waitUntil([] { return addRoadShowsPage(QStringLiteral("AddProviderKeyStep1")); },
        QStringLiteral("the first step again")));
    // The Claude section checks this computer again as the step comes back,
    // and its row may change height; the step is still scrolled where the
    // person left it, not back at its top.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(addRoadScrollAround(more));
    ASSERT_TRUE(area);
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the first step is where the person left it";
    EXPECT_FALSE(person.seesText(QStringLiteral("Back")));
    person.look(QStringLiteral("back-to-step1"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AddAIConnectionRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
