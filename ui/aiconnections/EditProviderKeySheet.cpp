/*
 * Builds the window-modal sheet that edits the name, settings and credentials of one provider
 * account. The values live in the form behind EditProviderKeySheetModel: the fields write edits
 * into it, its changed() signal runs refresh(), and refresh() writes differing values back and
 * sets what is enabled. Saving and the server type switch run in the model, whose completed()
 * signal calls the owner's callback and then closes the sheet. The kind of credential field is
 * settled once in the constructor, so the pointers to the other kinds stay null and have to be
 * tested.
 */
#include "ui/aiconnections/EditProviderKeySheet.h"

#include "ui/aiconnections/AzureEntraSignInSection.h"
#include "ui/aiconnections/CredentialJSONEditor.h"
#include "ui/aiconnections/ProviderConfigSections.h"
#include "ui/aiconnections/ProviderFormRows.h"
#include "ui/design/FormTextField.h"
#include "ui/design/ProviderLogoBadge.h"
#include "ui/design/SecureFieldWithPaste.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsErrorRow.h"
#include "ui/settings/SettingsForm.h"
#include "ui/text/PlainMessageBoxText.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/aiconnections/EditProviderKeySheetModel.h"
#include "viewmodels/aiconnections/EditProviderKeyText.h"
#include "viewmodels/aiconnections/ProviderKeyFormStart.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QLocale>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimeZone>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int editSheetMinimumWidth = 520;
constexpr int editSheetMinimumHeight = 480;

// A small progress indicator beside a caption, as the sheet shows work under way.
QWidget *editSheetProgressRow(const QString &text, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new SmallSpinner(row), 0, Qt::AlignVCenter);
    QLabel *caption = timelineRowLabel(appCaption(row), StoneColor::textSecondary, row);
    caption->setText(text);
    line->addWidget(caption, 1);
    return row;
}

SecureFieldWithPaste *editSheetSecureField(const QString &label, const QString &prompt, const QString &name,
    QWidget *parent)
{
    auto *field = new SecureFieldWithPaste(label, prompt, parent);
    field->setObjectName(name);
    return field;
}

} // namespace

// Members are initialised in the order of their declaration, so m_account must be declared ahead
// of m_model: the form is made from m_account, after the account parameter has been moved from.
EditProviderKeySheet::EditProviderKeySheet(ProviderAccount account, std::function<void()> onComplete,
    EditProviderKeySheetServices services, QWidget *parent)
    : QDialog(parent)
    , m_account(std::move(account))
    , m_onComplete(std::move(onComplete))
    , m_model(new EditProviderKeySheetModel(makeEditProviderKeyForm(m_account,
                                                {.manager = services.manager,
                                                    .analytics = services.analytics,
                                                    .setupAnalytics = services.setupAnalytics}),
          services.announcer, this))
{
    setObjectName(QStringLiteral("EditProviderKeySheet"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(editSheetMinimumWidth, editSheetMinimumHeight);
    // Takes minimumSize() as an argument, so the minimum has to be set on the line before. Without
    // a parent there is no window to fit to.
    fitSheetToWindow(*this, parent ? parent->window() : nullptr, QSize(560, 620), minimumSize());
    ProviderKeyFormViewModel &form = m_model->form();
    const QString provider = form.selectedProvider();
    setWindowTitle(editProviderKey::title(m_account.provider));

    auto *chrome = new ToolbarChrome(this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("edit-provider-key-cancel"));
    // Push buttons in a dialog are auto-default, and Enter in a text field could click one. Turned
    // off here and on Save, so that Enter neither cancels nor saves.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    chrome->addItem(m_cancel, ToolbarPlacement::cancellationAction);
    chrome->addTitle(windowTitle())->setObjectName(QStringLiteral("edit-provider-key-title"));
    m_save = new QPushButton(QStringLiteral("Save"));
    m_save->setObjectName(QStringLiteral("edit-provider-key-save"));
    m_save->setAutoDefault(false);
    // Save only starts the work; the sheet stays open until the model emits completed(), so a
    // failed save can show its error here.
    connect(m_save, &QPushButton::clicked, m_model, &EditProviderKeySheetModel::save);
    chrome->addItem(m_save, ToolbarPlacement::confirmationAction);

    auto *settings = new SettingsForm(this);
    settings->setObjectName(QStringLiteral("edit-provider-key-form"));

    // Identity: the logo, the name and the connection's status.
    SettingsFormSection *identity = settings->addSection();
    identity->setObjectName(QStringLiteral("edit-provider-key-identity"));
    auto *nameRow = new QWidget(identity);
    auto *nameLine = new QHBoxLayout(nameRow);
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(12);
    nameLine->addWidget(new ProviderLogoBadge(ProviderLogoBadge::assetName(provider), 28, nameRow), 0,
        Qt::AlignVCenter);
    m_name = new FormTextField(QStringLiteral("Name"), QStringLiteral("My provider account"),
        FormTextField::Axis::horizontal, nameRow);
    m_name->setObjectName(QStringLiteral("edit-provider-key-name"));
    // The form is also the connection's context object, so the connection ends with the form and
    // the captured reference cannot outlive it.
    connect(m_name, &FormTextField::textEdited, &form, [&form](const QString &text) { form.setDisplayName(text); });
    nameLine->addWidget(m_name, 1);
    identity->addRow(nameRow);
    auto *status = new ProviderAccountStatus(m_account, false, 0, services.status);
    status->setObjectName(QStringLiteral("edit-provider-key-status"));
    identity->addRow(providerFormValueRow(QStringLiteral("Status"), status, identity));
    // Worked out once from the account as it was when the sheet opened; refresh() does not touch
    // it.
    identity->setFooter(editProviderKey::statusFooter(m_account, QLocale(), QTimeZone::systemTimeZone()));
    identity->footerLabel()->setFont(appFootnote(this));

    ProviderConfigSections::addTo(*settings, form);

    // Only the "vertex" provider gets a heading here; for the others the section is untitled.
    SettingsFormSection *credentials =
        settings->addSection(provider == QLatin1String("vertex") ? QStringLiteral("Credentials") : QString());
    credentials->setObjectName(QStringLiteral("edit-provider-key-credentials"));
    buildCredentials(*credentials, services);
    // form.azure() is null for providers other than Azure, hence the test before usesAzureEntra().
    // The same expression picks the fields in buildCredentials(), so the note and the fields must
    // be changed together.
    credentials->setFooter(editProviderKey::replacementNote(provider, form.azure() && form.azure()->usesAzureEntra(),
        m_account.needsKey.value_or(false)));
    credentials->footerLabel()->setFont(appFootnote(this));

    // Without a target the section is left out, and m_switch and m_checking stay null. The two are
    // created together, so refresh() tests only m_switch.
    if (const std::optional<QString> target = serverTypeSwitchTarget()) {
        const editProviderKey::ServerTypeSwitchTexts texts = editProviderKey::serverTypeSwitchTexts(*target);
        SettingsFormSection *serverType = settings->addSection(QStringLiteral("Server type"), texts.footer);
        serverType->setObjectName(QStringLiteral("edit-provider-key-server-type"));
        serverType->footerLabel()->setFont(appFootnote(this));
        m_switch = new QPushButton(texts.button, serverType);
        m_switch->setObjectName(QStringLiteral("edit-provider-key-switch"));
        m_switch->setAutoDefault(false);
        connect(m_switch, &QPushButton::clicked, this, &EditProviderKeySheet::confirmServerTypeSwitch);
        serverType->addRow(m_switch);
        m_checking = editSheetProgressRow(QStringLiteral("Checking the server\u2026"),
            QStringLiteral("edit-provider-key-checking"), serverType);
        serverType->addRow(m_checking);
    }

    // Built once and kept; refresh() shows it while the form has an error and hides it otherwise.
    m_errorSection = settings->addSection();
    m_errorSection->setObjectName(QStringLiteral("edit-provider-key-error"));
    m_errorSection->addRow(settingsErrorRow(m_error, m_errorSection));
    m_error->setObjectName(QStringLiteral("edit-provider-key-error-text"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(settings, 1);

    connect(&form, &ProviderKeyFormViewModel::changed, this, [this](ProviderKeyFormViewModel::Field field) {
        // A finished switch is reported through the same signal as ordinary edits, so this field
        // alone may open the result box. The refresh that follows runs for every change.
        if (field == ProviderKeyFormViewModel::Field::serverTypeSwitch)
            showSwitchResult();
        refresh();
    });
    connect(m_model, &EditProviderKeySheetModel::completed, this, [this] {
        // An empty std::function throws when called, so the callback is optional only because of
        // this test. It runs before accept(), while the sheet is still open.
        if (m_onComplete)
            m_onComplete();
        accept();
    });
    // finished() comes after accepting as well as rejecting, so a running Microsoft sign-in is
    // told to stop whichever way the sheet ends.
    connect(this, &QDialog::finished, this, [this] {
        if (m_signIn)
            m_signIn->leaveForm();
    });
    // Fills the fields from the form for the first time, hides the empty error section and sets
    // the buttons before the sheet is shown.
    refresh();
}

EditProviderKeySheet::~EditProviderKeySheet() = default;

// Called once, from the constructor. It creates the fields of one credential kind and connects
// them to the form; their first values come from the refresh() at the end of construction.
void EditProviderKeySheet::buildCredentials(SettingsFormSection &section, EditProviderKeySheetServices &services)
{
    ProviderKeyFormViewModel &form = m_model->form();
    // An account whose needsKey is unset is treated as one that does not need a key.
    const QString prompt = editProviderKey::credentialPrompt(m_account.needsKey.value_or(false));
    switch (editProviderKey::credential(form.selectedProvider(), form.azure() && form.azure()->usesAzureEntra())) {
    case editProviderKey::Credential::microsoftSignIn:
        // The section shares the sheet's own form, so what the sign-in changes there reaches
        // refresh() like any other edit.
        m_signIn = new AzureEntraSignInSection(m_model->sharedForm(),
            {.clock = services.clock, .clipboard = services.clipboard}, &section);
        section.addRow(m_signIn);
        break;
    case editProviderKey::Credential::serviceAccountJSON:
        m_serviceAccountJSON = new CredentialJSONEditor(prompt, &section);
        m_serviceAccountJSON->setObjectName(QStringLiteral("edit-provider-key-service-account"));
        // Relies on form.vertex() being set whenever this credential kind is chosen. The access
        // key pair below relies on form.bedrock() in the same way.
        connect(m_serviceAccountJSON, &CredentialJSONEditor::textEdited, &form,
            [&form](const QString &text) { form.vertex()->setVertexServiceAccountJSON(text); });
        section.addRow(m_serviceAccountJSON);
        break;
    case editProviderKey::Credential::accessKeyPair:
        // The two halves are separate fields, each written to the form on its own, so the form can
        // briefly hold a new access key beside the old secret.
        m_accessKey = editSheetSecureField(QStringLiteral("Access key"), prompt,
            QStringLiteral("edit-provider-key-access-key"), &section);
        connect(m_accessKey, &SecureFieldWithPaste::textEdited, &form,
            [&form](const QString &text) { form.bedrock()->setBedrockAccessKey(text); });
        section.addRow(m_accessKey);
        m_secretKey = editSheetSecureField(QStringLiteral("Secret key"), prompt,
            QStringLiteral("edit-provider-key-secret-key"), &section);
        connect(m_secretKey, &SecureFieldWithPaste::textEdited, &form,
            [&form](const QString &text) { form.bedrock()->setBedrockSecretKey(text); });
        section.addRow(m_secretKey);
        break;
    case editProviderKey::Credential::apiKey:
        m_apiKey = editSheetSecureField(QStringLiteral("API key"), prompt, QStringLiteral("edit-provider-key-api-key"),
            &section);
        connect(m_apiKey, &SecureFieldWithPaste::textEdited, &form,
            [&form](const QString &text) { form.setApiKey(text); });
        section.addRow(m_apiKey);
        break;
    }
}

QMessageBox *EditProviderKeySheet::switchConfirmation() const
{
    return m_confirmation;
}

QMessageBox *EditProviderKeySheet::switchResult() const
{
    return m_result;
}

void EditProviderKeySheet::reject()
{
    // Cancel, Escape and closing the window all arrive here, because QDialog routes them through
    // this virtual method. While the model does not allow cancelling, the sheet simply stays open.
    if (!m_model->cancelEnabled())
        return;
    QDialog::reject();
}

void EditProviderKeySheet::paintEvent(QPaintEvent *)
{
    paintSheetBackground(*this);
}

std::optional<QString> EditProviderKeySheet::serverTypeSwitchTarget() const
{
    // Only a local server form can offer a switch; every other provider gives no target. The
    // constructor and both message boxes ask through this method, so they agree on when a switch
    // is on offer.
    const LocalServerKeyForm *local = m_model->form().localServer();
    return local ? local->serverTypeSwitchTarget() : std::nullopt;
}

void EditProviderKeySheet::confirmServerTypeSwitch()
{
    // Asked again at the click, since the form may have changed after the button was made. A
    // confirmation that is already open, or a model that does not allow a switch now, also ends it
    // here.
    const std::optional<QString> target = serverTypeSwitchTarget();
    if (!target || m_confirmation || !m_model->switchEnabled())
        return;
    const editProviderKey::ServerTypeSwitchTexts texts = editProviderKey::serverTypeSwitchTexts(*target);
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("edit-provider-key-switch-confirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(texts.confirmationTitle);
    setPlainMessageBoxText(*box, texts.confirmationTitle, texts.confirmationMessage);
    QPushButton *confirm = box->addButton(QStringLiteral("Check and Switch"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("edit-provider-key-switch-confirm"));
    // Cancel is the default button, so pressing Enter does not start the switch.
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    // The box reports the click before it closes: confirmed first.
    connect(box, &QMessageBox::buttonClicked, m_model, [this, confirm](QAbstractButton *button) {
        // Only the confirm button itself starts the check; Cancel and Escape leave the server type
        // as it is.
        if (button == confirm)
            m_model->checkAndSwitch();
    });
    connect(box, &QDialog::finished, box, &QObject::deleteLater);
    // Nothing here resets m_confirmation, so it must be a pointer that clears itself when the box
    // is deleted, such as QPointer. Otherwise the test above would refuse every later click.
    // m_result follows the same pattern.
    m_confirmation = box;
    box->open();
}

void EditProviderKeySheet::showSwitchResult()
{
    const LocalServerKeyForm *local = m_model->form().localServer();
    const std::optional<QString> target = serverTypeSwitchTarget();
    // The signal alone does not prove there is something to show: with no recorded result or no
    // target, or with a result box already up, no box is opened.
    if (!local || !local->serverTypeSwitch() || !target || m_result)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("edit-provider-key-switch-result"));
    box->setWindowModality(Qt::WindowModal);
    const QString title = editProviderKey::serverTypeSwitchTexts(*target).resultTitle;
    box->setWindowTitle(title);
    setPlainMessageBoxText(*box, title, LocalServerKeyForm::serverTypeSwitchSummary(*local->serverTypeSwitch()));
    box->setDefaultButton(box->addButton(QMessageBox::Ok));
    // However it closes, the switch is done and the sheet with it.
    connect(box, &QDialog::finished, this, [this, box] {
        // The box is still emitting finished() at this point, so it is deleted later, not at once.
        // The model hears that the result was shown only after the person has closed the box.
        box->deleteLater();
        m_model->serverTypeSwitchShown();
    });
    m_result = box;
    box->open();
}

// Brings the whole sheet in line with the form. It runs after every change and can be repeated
// freely, since text is written only where it differs.
void EditProviderKeySheet::refresh()
{
    const ProviderKeyFormViewModel &form = m_model->form();
    {
        const QSignalBlocker blocker(m_name);
        // Writing the same text again could move the cursor while the person types. After "b" is
        // typed into "ac", the form already holds "abc", the texts match and the field is left
        // alone.
        if (m_name->text() != form.displayName())
            m_name->setText(form.displayName());
    }
    // The name is locked while a Microsoft sign-in is active; a form without an Azure part never
    // locks it.
    m_name->setEnabled(!form.azure() || !form.azure()->azureEntraSignInActive());
    // A generic lambda, because it serves both the secure fields and the JSON editor. The null
    // test lets every kind be synced here although only one was built.
    const auto sync = [](auto *field, const QString &value) {
        if (field && field->text() != value)
            field->setText(value);
    };
    sync(m_apiKey, form.apiKey());
    // For the JSON editor, a text that differs from its own did not come from typing there, so
    // setText() also hides it behind the summary.
    if (const VertexKeyForm *vertex = form.vertex())
        sync(m_serviceAccountJSON, vertex->vertexServiceAccountJSON());
    if (const BedrockKeyForm *bedrock = form.bedrock()) {
        sync(m_accessKey, bedrock->bedrockAccessKey());
        sync(m_secretKey, bedrock->bedrockSecretKey());
    }
    m_cancel->setEnabled(m_model->cancelEnabled());
    m_save->setEnabled(m_model->saveEnabled());
    if (m_switch) {
        m_switch->setEnabled(m_model->switchEnabled());
        // localServer() needs no test here: m_switch exists only if there was a switch target, and
        // a target comes only from a local server form.
        m_checking->setVisible(form.localServer()->switchingServerType());
    }
    const std::optional<QString> &error = form.errorMessage();
    m_error->setText(error.value_or(QString()));
    m_errorSection->setVisible(error.has_value());
}

} // namespace quorell
