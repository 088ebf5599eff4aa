// The configuration sections the add form and the edit sheet share: which
// rows each provider and mode shows, what choosing in them writes to the
// form, and how they follow the form.

#include "ui/aiconnections/ProviderConfigSections.h"

#include "models/common/AnyCodable.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/settings/ProviderKeyFormFixture.h"
#include "ui/design/FormTextField.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace quorell::test {
namespace {

using namespace Qt::StringLiterals;
using Form = ProviderKeyFormViewModel;

// Rows are found by object name, and a row counts as shown if it would be visible inside
// settingsForm, so the checks do not depend on the window being exposed.
class ProviderConfigSectionsTest : public ProviderKeyFormTest
{
protected:
    void show(Form::Mode mode)
    {
        // Assigning the new SettingsForm destroys the old one, and its sections with it, before
        // form is replaced. In the other order the old sections would for a moment outlive the
        // form they are bound to. This matters where one test calls show() repeatedly; sections is
        // pointed at the new ones each time.
        settingsForm = std::make_unique<SettingsForm>();
        form = makeForm(std::move(mode));
        sections = ProviderConfigSections::addTo(*settingsForm, *form);
        settingsForm->resize(560, 900);
        settingsForm->show();
        pumpEvents();
    }
    void showAdding(const char *provider) { show(Form::AddMode{u8(provider)}); }

    // The rows shown, by the form field each binds.
    QStringList shownRows() const
    {
        // Names come out in the order of this list, not of the layout, so expected lists must
        // follow it. A row that was never built and one that is hidden are both left out, and a
        // new row goes unnoticed until its name is added here.
        QStringList shown;
        for (const char *name : {"azureAuthMode", "azureDiscoverResources", "azureResourceEndpoint",
                 "azureDeploymentName", "azureApiVersion", "azureDeploymentType", "azureTenantId", "azureClientId",
                 "vertexProjectId", "vertexLocation", "bedrockRegion", "localGatewayUrl", "serverPreset",
                 "localBaseUrl", "hermes-transport", "hermes-durable-runs", "compatibleSendsTools"}) {
            const QWidget *row = sections->findChild<QWidget *>(QLatin1StringView(name));
            if (row && row->isVisibleTo(settingsForm.get()))
                shown.append(QString::fromLatin1(name));
        }
        return shown;
    }
    template <typename T>
    T *row(const char *name) const
    {
        return sections->findChild<T *>(QLatin1StringView(name));
    }
    // Takes in every visible label, not just footers, so callers look for a sentence with
    // contains() and do not compare the whole text.
    QString footers() const
    {
        QStringList texts;
        for (const QLabel *label : sections->findChildren<QLabel *>()) {
            if (label->isVisibleTo(settingsForm.get()))
                texts.append(label->text());
        }
        return texts.join(u'\n');
    }
    // Picks an entry as a person would. setCurrentIndex alone does not emit activated, which Qt
    // sends only for a user's choice, so it is emitted by hand. A title that is not in the picker
    // fails the test, but the ASSERT returns only from this method.
    void choose(const char *picker, const QString &title)
    {
        auto *combo = row<QComboBox>(picker);
        const int index = combo->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    AppTheme theme;
    std::unique_ptr<SettingsForm> settingsForm;
    ProviderConfigSections *sections = nullptr;
};

} // namespace

TEST_F(ProviderConfigSectionsTest, EachProviderShowsItsOwnRows)
{
    // A new Azure form starts in API key mode, so the discovery, tenant and client rows are absent
    // here; the next test brings them out. openai and codex have no rows at all, and the whole
    // block is then hidden.
    const std::pair<const char *, QStringList> cases[] = {
        {"azure_openai",
            {u"azureAuthMode"_s, u"azureResourceEndpoint"_s, u"azureDeploymentName"_s, u"azureApiVersion"_s,
                u"azureDeploymentType"_s}},
        {"vertex", {u"vertexProjectId"_s, u"vertexLocation"_s}},
        {"bedrock", {u"bedrockRegion"_s}},
        {"openclaw", {u"localGatewayUrl"_s, u"localBaseUrl"_s}},
        {"hermes", {u"localBaseUrl"_s, u"hermes-transport"_s, u"hermes-durable-runs"_s}},
        {"openai_compatible", {u"serverPreset"_s, u"localBaseUrl"_s, u"compatibleSendsTools"_s}},
        {"openai", {}},
        {"codex", {}},
    };
    for (const auto &[provider, rows] : cases) {
        SCOPED_TRACE(provider);
        showAdding(provider);
        EXPECT_EQ(shownRows(), rows);
        EXPECT_EQ(sections->isVisibleTo(settingsForm.get()), !rows.isEmpty()) << "no settings leave no gap";
        grabAndSave(*settingsForm, u"provider-config-"_s + u8(provider));
    }
}

TEST_F(ProviderConfigSectionsTest, AzureRowsFollowTheAuthenticationDiscoveryAndEndpoint)
{
    showAdding("azure_openai");
    EXPECT_TRUE(footers().contains(u"The deployment name must match Azure AI Studio → Deployments exactly."_s));
    // Entra adds three rows to the five of API key mode: discovery, tenant and client.
    choose("azureAuthMode", u"Microsoft Entra ID"_s);
    EXPECT_EQ(form->azure()->azureAuthMode(), u8("entra"));
    EXPECT_EQ(shownRows(),
        (QStringList{u"azureAuthMode"_s, u"azureDiscoverResources"_s, u"azureResourceEndpoint"_s,
            u"azureDeploymentName"_s, u"azureApiVersion"_s, u"azureDeploymentType"_s, u"azureTenantId"_s,
            u"azureClientId"_s}));
    EXPECT_EQ(row<FormTextField>("azureClientId")->text(),
        QString::fromLatin1(AzureOpenAIKeyForm::defaultAzureClientId));

    // With discovery on, the endpoint, deployment name and API version are no longer asked for, so
    // eight rows become five.
    QTest::mouseClick(row<QCheckBox>("azureDiscoverResources"), Qt::LeftButton);
    EXPECT_TRUE(form->azure()->azureDiscoverResources());
    EXPECT_EQ(shownRows(),
        (QStringList{u"azureAuthMode"_s, u"azureDiscoverResources"_s, u"azureDeploymentType"_s, u"azureTenantId"_s,
            u"azureClientId"_s}));
    EXPECT_TRUE(footers().contains(u"Discovery reads Azure resources and does not retrieve keys."_s));
    grabAndSave(*settingsForm, u"provider-config-azure-discovery"_s);

    choose("azureAuthMode", u"API Key"_s);
    EXPECT_FALSE(form->azure()->azureDiscoverResources()) << "leaving Entra turns discovery off";
    // The typed address decides what else is asked: with this services.ai.azure.com host the
    // deployment name row is hidden and the footer changes.
    QTest::keyClicks(row<FormTextField>("azureResourceEndpoint")->editor(), u8("https://team.services.ai.azure.com"));
    EXPECT_EQ(form->azure()->azureResourceEndpoint(), u8("https://team.services.ai.azure.com"));
    EXPECT_FALSE(row<QWidget>("azureDeploymentName")->isVisibleTo(settingsForm.get()));
    EXPECT_TRUE(footers().contains(u"Azure AI Foundry endpoint: no deployment name needed."_s));

    // The picker shows a title, while the form stores the identifier that belongs to it.
    choose("azureDeploymentType", u"Data Zone (EU)"_s);
    EXPECT_EQ(form->azure()->azureDeploymentType(), u8("data_zone_eu"));
}

TEST_F(ProviderConfigSectionsTest, EditingNeverOffersDiscoveryAndASignInHoldsTheRows)
{
    ProviderAccount account{.id = u8("pa-1"), .provider = u8("azure_openai"), .displayName = u8("Team")};
    // auth_mode entra is what brings up the tenant row without any choice in the picker, and
    // resource_endpoint fills the endpoint field.
    account.accountConfig = QMap<QString, AnyCodable>{{u8("auth_mode"), AnyCodable{u8("entra")}},
        {u8("resource_endpoint"), AnyCodable{u8("https://team.openai.azure.com")}}};
    show(Form::EditMode{account});
    EXPECT_FALSE(shownRows().contains(u"azureDiscoverResources"_s));
    EXPECT_EQ(row<FormTextField>("azureResourceEndpoint")->text(), u8("https://team.openai.azure.com"));
    EXPECT_TRUE(row<QWidget>("azureTenantId")->isEnabled());
    // The phase is set directly, with no sign-in behind it; the sections have to react to the
    // form's change alone.
    form->azure()->setAzureAuthPhase(AzureOpenAIKeyForm::AzureAuthCase::polling);
    for (const char *name : {"azureAuthMode", "azureResourceEndpoint", "azureDeploymentName", "azureTenantId",
             "azureClientId", "azureDeploymentType"})
        EXPECT_FALSE(row<QWidget>(name)->isEnabled()) << name;
}

TEST_F(ProviderConfigSectionsTest, ServerPresetsFillTheAddressAndRenameAnUnchosenName)
{
    showAdding("openai_compatible");
    // This name counts as not chosen by a person, so a preset may replace it. The name Ollama that
    // the preset then writes counts the same way, which is why Groq can replace it in turn, while
    // My box stays.
    form->setDisplayName(u8("OpenAI-compatible server"));
    choose("serverPreset", u"Ollama"_s);
    EXPECT_EQ(row<FormTextField>("localBaseUrl")->text(), form->localServer()->localBaseUrl());
    EXPECT_FALSE(form->localServer()->localBaseUrl().isEmpty());
    EXPECT_FALSE(form->localServer()->localEndpointRequiresKey());
    EXPECT_EQ(form->displayName(), u8("Ollama"));
    choose("serverPreset", u"Groq"_s);
    EXPECT_EQ(form->displayName(), u8("Groq"));
    EXPECT_TRUE(form->localServer()->localEndpointRequiresKey());
    form->setDisplayName(u8("My box"));
    choose("serverPreset", u"LM Studio"_s);
    EXPECT_EQ(form->displayName(), u8("My box")) << "a typed name stays";
    // Other clears the address. The typing below relies on this, since keyClicks adds to what the
    // field already holds.
    choose("serverPreset", u"Other"_s);
    EXPECT_EQ(form->localServer()->localBaseUrl(), QString());
    EXPECT_EQ(row<QComboBox>("serverPreset")->currentText(), u8("Other"));

    // Typing a preset's address selects it.
    const QString groq = form->localServer()->localBaseUrl();
    QTest::keyClicks(row<FormTextField>("localBaseUrl")->editor(), u8("http://127.0.0.1:11434"));
    EXPECT_EQ(row<QComboBox>("serverPreset")->currentText(), u8("Ollama"));
    // The box starts out ticked, so a single click turns the setting off.
    QTest::mouseClick(row<QCheckBox>("compatibleSendsTools"), Qt::LeftButton);
    EXPECT_FALSE(form->localServer()->compatibleSendsTools());
}

TEST_F(ProviderConfigSectionsTest, HermesKeepsRepliesRunningUnlessDisabled)
{
    showAdding("hermes");
    auto *keep = row<QCheckBox>("hermes-durable-runs");
    // Only disabled unticks the box; the last value here is an arbitrary word, to show that
    // whatever else is stored counts as on.
    for (const char *value : {"auto", "enabled", "anything"}) {
        form->localServer()->setHermesDurableRuns(u8(value));
        EXPECT_TRUE(keep->isChecked()) << value;
    }
    form->localServer()->setHermesDurableRuns(u8("disabled"));
    EXPECT_FALSE(keep->isChecked());
    // The last value before disabled was the arbitrary word, yet ticking writes auto: the box does
    // not restore an earlier value.
    QTest::mouseClick(keep, Qt::LeftButton);
    EXPECT_EQ(form->localServer()->hermesDurableRuns(), u8("auto"));
    QTest::mouseClick(keep, Qt::LeftButton);
    EXPECT_EQ(form->localServer()->hermesDurableRuns(), u8("disabled"));
    choose("hermes-transport", u"Through this computer"_s);
    EXPECT_EQ(form->localServer()->hermesTransport(), u8("local_agent"));
}

} // namespace quorell::test
