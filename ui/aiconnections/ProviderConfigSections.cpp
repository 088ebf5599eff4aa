/*
 * Builds the settings rows a provider needs and keeps them in step with the form's view model.
 * rebuild() picks the rows by the sub-form the model offers, Azure, Vertex, Bedrock or local
 * server, and stores their pointers in Rows. From then on data runs in a circle: an edit calls a
 * setter on the sub-form, and the model's changed signal runs refresh(), which copies values,
 * visibility and enabled state back into the rows. A row kept in Rows is null if the current
 * provider has no use for it, so refresh() has to know or test which ones exist.
 */
#include "ui/aiconnections/ProviderConfigSections.h"

#include "models/providers/OpenAICompatibleServerPreset.h"
#include "ui/aiconnections/HermesRoutingSections.h"
#include "ui/aiconnections/ProviderFormRows.h"
#include "ui/design/FormTextField.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

using namespace Qt::StringLiterals;

// The Azure OpenAI endpoint domain the endpoint prompt shows.
constexpr auto providerConfigAzureDomain = ".openai.azure.com"_L1;

// Adding the section here also makes the column's count greater than zero, which is what rebuild()
// looks at to decide whether the whole part is visible.
SettingsFormSection *providerConfigSection(QWidget &content, QVBoxLayout &column, const QString &footer = {})
{
    auto *section = new SettingsFormSection(QString(), footer, &content);
    section->footerLabel()->setFont(appFootnote(&content));
    column.addWidget(section);
    return section;
}

// The order of the cases matters. Discovery counts only together with Entra: if it is still
// switched on while the mode is API key, the first test fails and the text depends on the endpoint
// instead. The note on the deployment type follows in all four cases.
QString providerConfigAzureFooter(const AzureOpenAIKeyForm &azure)
{
    QString first;
    if (azure.usesAzureEntra() && azure.azureDiscoverResources()) {
        first = u"Use the default Quorell app ID, or one supplied by your administrator. "
                "Discovery reads Azure resources and does not retrieve keys."_s;
    } else if (azure.usesAzureEntra()) {
        first = u"Use the default Quorell app ID, or one supplied by your administrator. "
                "Enter your tenant and deployment, then sign in; project endpoints are not supported."_s;
    } else if (azure.usesFoundryEndpoint()) {
        first = u"Azure AI Foundry endpoint: no deployment name needed."_s;
    } else {
        first = u"The deployment name must match Azure AI Studio → Deployments exactly."_s;
    }
    return first
        + u"\nDeployment type is optional. It lets Quorell estimate costs for this connection; "
          "Regional and Provisioned deployments have no estimate, so costs show as unknown."_s;
}

} // namespace

// Every row any provider may have; those of other providers stay null.
struct ProviderConfigSections::Rows
{
    QString provider;
    // Parent of all the rows below, so deleting it removes them together.
    QWidget *content = nullptr;

    SettingsFormSection *azureSection = nullptr;
    QWidget *azureAuthRow = nullptr;
    QComboBox *azureAuthMode = nullptr;
    QCheckBox *azureDiscoverResources = nullptr;
    FormTextField *azureResourceEndpoint = nullptr;
    FormTextField *azureDeploymentName = nullptr;
    FormTextField *azureApiVersion = nullptr;
    QWidget *azureDeploymentTypeRow = nullptr;
    QComboBox *azureDeploymentType = nullptr;
    FormTextField *azureTenantId = nullptr;
    FormTextField *azureClientId = nullptr;

    FormTextField *vertexProjectId = nullptr;
    FormTextField *vertexLocation = nullptr;
    FormTextField *bedrockRegion = nullptr;

    FormTextField *localGatewayUrl = nullptr;
    FormTextField *localBaseUrl = nullptr;
    HermesRoutingSections *hermesRouting = nullptr;
    QComboBox *serverPreset = nullptr;
    QCheckBox *compatibleSendsTools = nullptr;
};

ProviderConfigSections *ProviderConfigSections::addTo(SettingsForm &form, ProviderKeyFormViewModel &viewModel)
{
    auto *sections = new ProviderConfigSections(viewModel);
    form.addPart(sections);
    return sections;
}

// Rows must exist before rebuild(), which starts by reading m_rows->content. The signal is
// connected last, so refresh() cannot be called by the model before there are rows to fill.
ProviderConfigSections::ProviderConfigSections(ProviderKeyFormViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_column(new QVBoxLayout(this))
    , m_rows(std::make_unique<Rows>())
{
    setObjectName(QStringLiteral("ProviderConfigSections"));
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // The provider is fixed for the life of the form: its rows are made once.
    connect(&m_viewModel, &ProviderKeyFormViewModel::changed, this, &ProviderConfigSections::refresh);
}

// Defined here, where Rows is a complete type, because the unique_ptr needs that to delete it.
ProviderConfigSections::~ProviderConfigSections() = default;

void ProviderConfigSections::rebuild()
{
    // Null on the first run, where the delete does nothing. The old widgets take their signal
    // connections with them, and the fresh Rows below sets each pointer back to null, so none is
    // left pointing at a deleted row.
    delete m_rows->content;
    m_rows = std::make_unique<Rows>();
    // Lower case, because addLocalServerSections() compares it with lower-case names: "OpenClaw"
    // would match none of them as it stands.
    m_rows->provider = m_viewModel.selectedProvider().toLower();
    const QString &provider = m_rows->provider;

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(SettingsForm::sectionSpacing);
    m_rows->content = content;
    Rows &rows = *m_rows;

    // The first sub-form the model offers decides, and the others are not looked at. If there is
    // none, the column stays empty and the part is hidden below.
    if (m_viewModel.azure()) {
        addAzureSection(*content, *column);
    } else if (VertexKeyForm *vertex = m_viewModel.vertex()) {
        SettingsFormSection *section = providerConfigSection(*content, *column);
        rows.vertexProjectId =
            providerFormField(u"Project"_s, u"From credentials"_s, ProviderFormFieldKind::identifier, section);
        rows.vertexProjectId->setObjectName(u"vertexProjectId"_s);
        // The lambda keeps the bare pointer to the sub-form, so the model must keep that same
        // sub-form for as long as the row lives. The same holds for the other handlers in this
        // file.
        connect(rows.vertexProjectId, &FormTextField::textEdited, this,
            [vertex](const QString &text) { vertex->setVertexProjectId(text); });
        section->addRow(rows.vertexProjectId);
        rows.vertexLocation =
            providerFormField(u"Region"_s, u"us-central1"_s, ProviderFormFieldKind::identifier, section);
        rows.vertexLocation->setObjectName(u"vertexLocation"_s);
        connect(rows.vertexLocation, &FormTextField::textEdited, this,
            [vertex](const QString &text) { vertex->setVertexLocation(text); });
        section->addRow(rows.vertexLocation);
    } else if (BedrockKeyForm *bedrock = m_viewModel.bedrock()) {
        SettingsFormSection *section = providerConfigSection(*content, *column);
        rows.bedrockRegion = providerFormField(u"Region"_s, u"us-east-1"_s, ProviderFormFieldKind::identifier, section);
        rows.bedrockRegion->setObjectName(u"bedrockRegion"_s);
        connect(rows.bedrockRegion, &FormTextField::textEdited, this,
            [bedrock](const QString &text) { bedrock->setBedrockRegion(text); });
        section->addRow(rows.bedrockRegion);
    } else if (m_viewModel.localServer()) {
        addLocalServerSections(provider, *content, *column);
    }

    m_column->addWidget(content);
    // A provider without settings leaves no gap in the form.
    content->setVisible(column->count() > 0);
    setVisible(column->count() > 0);
    // The rows were made without values; this fills them and sets which of them show, so that
    // nothing has to wait for the first change of the model.
    refresh();
}

// Makes every Azure row whatever the sign-in mode is. Which ones are seen changes while the form
// is open, and refresh() only shows and hides them, so handlers and typed text survive a switch
// between API key and Entra.
void ProviderConfigSections::addAzureSection(QWidget &content, QVBoxLayout &column)
{
    Rows &rows = *m_rows;
    AzureOpenAIKeyForm &azure = *m_viewModel.azure();
    SettingsFormSection *section = providerConfigSection(content, column);
    rows.azureSection = section;

    // Each option pairs the text shown with the value stored, so "Microsoft Entra ID" hands
    // "entra" to the model. The row that holds both title and picker comes back through the third
    // argument and is kept, as refresh() disables it as a whole.
    rows.azureAuthMode = providerFormPicker(u"Authentication"_s,
        {{u"API Key"_s, u"api_key"_s}, {u"Microsoft Entra ID"_s, u"entra"_s}}, rows.azureAuthRow, section);
    rows.azureAuthMode->setObjectName(u"azureAuthMode"_s);
    // activated is sent when a person picks an option and not when code changes the index, so a
    // selection made by refresh() is not written back to the model. The picker is captured as a
    // copy of the pointer, since the local name rows is gone when the handler runs.
    connect(rows.azureAuthMode, &QComboBox::activated, this, [&azure, picker = rows.azureAuthMode](int index) {
        azure.setAzureAuthMode(picker->itemData(index).toString());
    });
    section->addRow(rows.azureAuthRow);

    rows.azureDiscoverResources = providerFormToggle(u"Find my Azure deployments"_s, section);
    rows.azureDiscoverResources->setObjectName(u"azureDiscoverResources"_s);
    // clicked, unlike toggled, is not sent by setChecked(), so only a person's click reaches the
    // setter.
    connect(rows.azureDiscoverResources, &QCheckBox::clicked, this,
        [&azure](bool on) { azure.setAzureDiscoverResources(on); });
    section->addRow(rows.azureDiscoverResources);

    rows.azureResourceEndpoint = providerFormField(u"Endpoint"_s, u"https://…"_s + providerConfigAzureDomain,
        ProviderFormFieldKind::address, section);
    rows.azureResourceEndpoint->setObjectName(u"azureResourceEndpoint"_s);
    connect(rows.azureResourceEndpoint, &FormTextField::textEdited, this,
        [&azure](const QString &text) { azure.setAzureResourceEndpoint(text); });
    section->addRow(rows.azureResourceEndpoint);

    rows.azureDeploymentName =
        providerFormField(u"Deployment"_s, u"gpt-4o"_s, ProviderFormFieldKind::identifier, section);
    rows.azureDeploymentName->setObjectName(u"azureDeploymentName"_s);
    connect(rows.azureDeploymentName, &FormTextField::textEdited, this,
        [&azure](const QString &text) { azure.setAzureDeploymentName(text); });
    section->addRow(rows.azureDeploymentName);

    rows.azureApiVersion =
        providerFormField(u"API version"_s, u"Optional"_s, ProviderFormFieldKind::identifier, section);
    rows.azureApiVersion->setObjectName(u"azureApiVersion"_s);
    connect(rows.azureApiVersion, &FormTextField::textEdited, this,
        [&azure](const QString &text) { azure.setAzureApiVersion(text); });
    section->addRow(rows.azureApiVersion);

    // "Not set" carries an empty value, so picking it passes an empty type to the model, the way
    // back from an earlier choice.
    rows.azureDeploymentType = providerFormPicker(u"Deployment type"_s,
        {{u"Not set"_s, QString()}, {u"Global Standard"_s, u"global_standard"_s},
            {u"Data Zone (US)"_s, u"data_zone_us"_s}, {u"Data Zone (EU)"_s, u"data_zone_eu"_s}},
        rows.azureDeploymentTypeRow, section);
    rows.azureDeploymentType->setObjectName(u"azureDeploymentType"_s);
    connect(rows.azureDeploymentType, &QComboBox::activated, this,
        [&azure, picker = rows.azureDeploymentType](int index) {
            azure.setAzureDeploymentType(picker->itemData(index).toString());
        });
    section->addRow(rows.azureDeploymentTypeRow);

    rows.azureTenantId =
        providerFormField(u"Tenant ID"_s, u"Directory UUID"_s, ProviderFormFieldKind::identifier, section);
    rows.azureTenantId->setObjectName(u"azureTenantId"_s);
    connect(rows.azureTenantId, &FormTextField::textEdited, this,
        [&azure](const QString &text) { azure.setAzureTenantId(text); });
    section->addRow(rows.azureTenantId);

    rows.azureClientId = providerFormField(u"Application (client) ID"_s, u"Quorell or organization app UUID"_s,
        ProviderFormFieldKind::identifier, section);
    rows.azureClientId->setObjectName(u"azureClientId"_s);
    connect(rows.azureClientId, &FormTextField::textEdited, this,
        [&azure](const QString &text) { azure.setAzureClientId(text); });
    section->addRow(rows.azureClientId);
}

// Expects the provider in lower case. The address row is made for every local server. "openclaw"
// gets a gateway address above it, "openai_compatible" a server picker above it and a tool switch
// below, and "hermes" its routing sections below; other names get the address alone.
void ProviderConfigSections::addLocalServerSections(const QString &provider, QWidget &content, QVBoxLayout &column)
{
    Rows &rows = *m_rows;
    LocalServerKeyForm &local = *m_viewModel.localServer();
    const bool openClaw = provider == "openclaw"_L1;
    const bool compatible = provider == "openai_compatible"_L1;
    SettingsFormSection *section = providerConfigSection(content, column,
        openClaw ? u"The Gateway provides native run controls. The compatibility address is required; it serves model "
                   "discovery and turns that cannot use the Gateway."_s
            : compatible ? u"Include http:// or https://. A server on this computer or your network is reached through "
                           "this computer."_s
                         : QString());

    if (openClaw) {
        rows.localGatewayUrl =
            providerFormField(u"Gateway address"_s, u"ws://127.0.0.1:18789"_s, ProviderFormFieldKind::address, section);
        rows.localGatewayUrl->setObjectName(u"localGatewayUrl"_s);
        connect(rows.localGatewayUrl, &FormTextField::textEdited, this,
            [&local](const QString &text) { local.setLocalGatewayUrl(text); });
        section->addRow(rows.localGatewayUrl);
    }
    if (compatible) {
        // The preset's name serves as both text and value, so the handler must look the preset up
        // again by name. "Other" comes last with an empty value.
        QList<std::pair<QString, QString>> presets;
        for (const OpenAICompatibleServerPreset &preset : OpenAICompatibleServerPreset::all())
            presets.append({preset.name, preset.name});
        presets.append({u"Other"_s, QString()});
        // Filled in by providerFormPicker() and not kept in Rows, because refresh() only changes
        // the picker's selection and leaves the row itself alone.
        QWidget *row = nullptr;
        rows.serverPreset = providerFormPicker(u"Server"_s, presets, row, section);
        rows.serverPreset->setObjectName(u"serverPreset"_s);
        connect(rows.serverPreset, &QComboBox::activated, this, [&local, picker = rows.serverPreset](int index) {
            const QString name = picker->itemData(index).toString();
            // Stays unset for "Other": its name is empty, and the test in the loop keeps an empty
            // name from matching a preset. applyServerPreset() then receives no preset at all.
            std::optional<OpenAICompatibleServerPreset> chosen;
            for (const OpenAICompatibleServerPreset &preset : OpenAICompatibleServerPreset::all()) {
                if (!name.isEmpty() && preset.name == name)
                    chosen = preset;
            }
            local.applyServerPreset(chosen);
        });
        section->addRow(row);
    }
    const QString label = openClaw ? u"Compatibility address"_s : u"Address"_s;
    const QString prompt = openClaw ? u"http://127.0.0.1:18789"_s
        : compatible                ? u"http://127.0.0.1:11434"_s
                                    : u"http://localhost:8642"_s;
    rows.localBaseUrl = providerFormField(label, prompt, ProviderFormFieldKind::address, section);
    rows.localBaseUrl->setObjectName(u"localBaseUrl"_s);
    connect(rows.localBaseUrl, &FormTextField::textEdited, this,
        [&local](const QString &text) { local.setLocalBaseUrl(text); });
    section->addRow(rows.localBaseUrl);

    if (provider == "hermes"_L1) {
        // Goes into the column and not into the section above, next to the other sections and with
        // the column's spacing around it.
        rows.hermesRouting = new HermesRoutingSections(&content);
        connect(rows.hermesRouting, &HermesRoutingSections::transportChosen, this,
            [&local](const QString &transport) { local.setHermesTransport(transport); });
        connect(rows.hermesRouting, &HermesRoutingSections::durableRunsChosen, this,
            [&local](const QString &durableRuns) { local.setHermesDurableRuns(durableRuns); });
        column.addWidget(rows.hermesRouting);
    }
    if (compatible) {
        // A section of its own, so that the explanation stands right under the switch it belongs
        // to and not under the address.
        SettingsFormSection *tools = providerConfigSection(content, column,
            u"Turn this off if the server writes tool calls into its replies instead of running them. "
            "Agents on it then answer without tools."_s);
        rows.compatibleSendsTools = providerFormToggle(u"Tool calling"_s, tools);
        rows.compatibleSendsTools->setObjectName(u"compatibleSendsTools"_s);
        connect(rows.compatibleSendsTools, &QCheckBox::clicked, this,
            [&local](bool on) { local.setCompatibleSendsTools(on); });
        tools->addRow(rows.compatibleSendsTools);
    }
}

// Copies from the model to the rows and changes nothing in the model. It runs after every change,
// including one that began with an edit in these rows, so setting a control here must not look
// like a new edit.
void ProviderConfigSections::refresh()
{
    const Rows &rows = *m_rows;
    const ProviderKeyFormViewModel &form = m_viewModel;
    if (rows.azureSection) {
        const AzureOpenAIKeyForm &azure = *form.azure();
        const bool entra = azure.usesAzureEntra();
        // The stored discovery choice has no effect outside Entra. With Entra and discovery on,
        // endpoint, deployment and API version are all hidden; with an API key they follow the
        // endpoint, even if the choice is still on.
        const bool discovers = entra && azure.azureDiscoverResources();
        // No edited account means a new connection. The discovery switch is offered only then; for
        // an existing account it is hidden, though its value still counts above.
        const bool adding = form.editedAccount() == nullptr;
        selectProviderFormOption(*rows.azureAuthMode, azure.azureAuthMode());
        {
            // Silences the toggled signal that setChecked() sends on a change. The braces end the
            // blocker right after, so the switch can signal again before the other rows are set.
            const QSignalBlocker blocker(rows.azureDiscoverResources);
            rows.azureDiscoverResources->setChecked(azure.azureDiscoverResources());
        }
        rows.azureDiscoverResources->setVisible(entra && adding);
        syncProviderFormField(*rows.azureResourceEndpoint, azure.azureResourceEndpoint());
        rows.azureResourceEndpoint->setVisible(!discovers);
        syncProviderFormField(*rows.azureDeploymentName, azure.azureDeploymentName());
        // With an API key the name is needed unless the endpoint is a Foundry one; with Entra it
        // is shown for either kind of endpoint. So API key plus Foundry hides it, and Entra
        // without discovery shows it.
        rows.azureDeploymentName->setVisible(!discovers && (entra || !azure.usesFoundryEndpoint()));
        syncProviderFormField(*rows.azureApiVersion, azure.azureApiVersion());
        rows.azureApiVersion->setVisible(!discovers);
        selectProviderFormOption(*rows.azureDeploymentType, azure.azureDeploymentType());
        syncProviderFormField(*rows.azureTenantId, azure.azureTenantId());
        rows.azureTenantId->setVisible(entra);
        syncProviderFormField(*rows.azureClientId, azure.azureClientId());
        rows.azureClientId->setVisible(entra);
        // A Microsoft sign-in under way holds the resource it began for.
        const bool editable = !azure.azureEntraSignInActive();
        // The two pickers are disabled through their rows, so their titles go with them; the
        // fields and the switch are rows themselves. The casts give the list a single element
        // type, which the loop needs to deduce it. Hidden rows are included, so they have the
        // right state when they appear.
        for (QWidget *row : {rows.azureAuthRow, static_cast<QWidget *>(rows.azureDiscoverResources),
                 static_cast<QWidget *>(rows.azureResourceEndpoint), static_cast<QWidget *>(rows.azureDeploymentName),
                 static_cast<QWidget *>(rows.azureApiVersion), rows.azureDeploymentTypeRow,
                 static_cast<QWidget *>(rows.azureTenantId), static_cast<QWidget *>(rows.azureClientId)})
            row->setEnabled(editable);
        // The text depends on sign-in mode, discovery and kind of endpoint, each of which may just
        // have changed, so it is composed again every time.
        rows.azureSection->setFooter(providerConfigAzureFooter(azure));
    }
    // The rows are used without a null test. This relies on rebuild() having made them for the
    // same sub-form, and so on the model offering one kind of sub-form at a time. The Bedrock row
    // below rests on the same rule.
    if (const VertexKeyForm *vertex = form.vertex()) {
        syncProviderFormField(*rows.vertexProjectId, vertex->vertexProjectId());
        syncProviderFormField(*rows.vertexLocation, vertex->vertexLocation());
    }
    if (const BedrockKeyForm *bedrock = form.bedrock())
        syncProviderFormField(*rows.bedrockRegion, bedrock->bedrockRegion());
    const LocalServerKeyForm *local = form.localServer();
    if (!local)
        return;
    // Local servers differ in their rows, so each pointer is tested: for "hermes" the gateway
    // address, the server picker and the tool switch are null.
    if (rows.localGatewayUrl)
        syncProviderFormField(*rows.localGatewayUrl, local->localGatewayUrl());
    if (rows.localBaseUrl)
        syncProviderFormField(*rows.localBaseUrl, local->localBaseUrl());
    if (rows.hermesRouting) {
        rows.hermesRouting->setTransport(local->hermesTransport());
        rows.hermesRouting->setDurableRuns(local->hermesDurableRuns());
    }
    if (rows.serverPreset) {
        // The selection is worked out from the address and not remembered. An address that matches
        // a preset selects its name; once it is edited so that none matches, the empty value
        // selects "Other".
        const std::optional<OpenAICompatibleServerPreset> preset =
            OpenAICompatibleServerPreset::matching(local->localBaseUrl());
        selectProviderFormOption(*rows.serverPreset, preset ? preset->name : QString());
    }
    if (rows.compatibleSendsTools) {
        const QSignalBlocker blocker(rows.compatibleSendsTools);
        rows.compatibleSendsTools->setChecked(local->compatibleSendsTools());
    }
}

} // namespace quorell
