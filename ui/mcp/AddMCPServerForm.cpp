/*
 * Builds the page that registers an MCP server and keeps it in step with an AddMCPServerFormModel.
 * Edits go from the fields and pickers into the model's setters; the model answers with changed,
 * and refresh() writes its state into the pickers, the token row, the footer and the Add button.
 * The text of the address and name fields is not written back. The constructor connects the
 * signals first and then calls refresh() once, so the page starts from the model's state. Cancel
 * and the model's added signal both end in close().
 */
#include "ui/mcp/AddMCPServerForm.h"

#include "models/workspace/MCPServer.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SecureFieldWithPaste.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/mcp/AddMCPServerFormModel.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The label is what the user sees; the wire value rides along as item data, which is what the
// handlers read and mcpSelectWireValue() searches. The picker has no parent until a row's layout
// takes it.
QComboBox *mcpOptionPicker(const QList<AddMCPServerFormModel::Option> &options)
{
    auto *picker = new QComboBox;
    for (const AddMCPServerFormModel::Option &option : options)
        picker->addItem(option.label, option.wireValue);
    return picker;
}

// Adding the picker to the row's layout makes the row its parent, so the caller hands over
// ownership here. The title is a separate label, so it is also given to the picker as its
// accessible name.
QWidget *mcpPickerRow(const QString &title, QComboBox *picker)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(picker);
    picker->setAccessibleName(title);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(picker);
    return row;
}

// Finds the item by its data, not its label. A wire value that no item carries gives index -1,
// which leaves the picker with no selection.
void mcpSelectWireValue(QComboBox &picker, const QString &wireValue)
{
    // A write from the model must not look like a choice: the blocker silences
    // currentIndexChanged, and activated is emitted for user choices alone.
    const QSignalBlocker quiet(&picker);
    picker.setCurrentIndex(picker.findData(wireValue));
}

} // namespace

// The widgets made without a parent here get one when the rows and the toolbar below take them in.
AddMCPServerForm::AddMCPServerForm(Services services, std::function<void(const MCPServer &)> onAdded, QWidget *parent)
    : QWidget(parent)
    , m_model(AddMCPServerFormModel::make({.servers = services.servers, .clock = services.clock}, std::move(onAdded)))
    , m_address(new FormTextField(tr("Address"), QStringLiteral("https://…"), FormTextField::Axis::horizontal))
    , m_name(new FormTextField(tr("Name"), QStringLiteral("Zapier"), FormTextField::Axis::horizontal))
    , m_authType(mcpOptionPicker(AddMCPServerFormModel::authTypes()))
    , m_tokenRow(new QWidget)
    , m_token(new SecureFieldWithPaste(tr("Token"), tr("Required")))
    , m_transport(mcpOptionPicker(AddMCPServerFormModel::transports()))
    , m_cancel(new QPushButton(tr("Cancel")))
    , m_add(ConnectedAppPhaseButton::make(tr("Add"), ConnectedAppPhaseButton::Look::bordered, this))
{
    setObjectName(QStringLiteral("AddMCPServerForm"));
    setWindowTitle(tr("Add MCP Server"));

    auto *form = new SettingsForm(this);
    m_first = form->addSection();
    m_address->setObjectName(QStringLiteral("mcpServerAddressField"));
    // The cast guards against an editor that is not a QLineEdit, which then simply gets no hints.
    // The hints steer input methods and do not filter what a keyboard types.
    if (auto *line = qobject_cast<QLineEdit *>(m_address->editor()))
        line->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    m_first->addRow(m_address);
    m_name->setObjectName(QStringLiteral("mcpServerNameField"));
    m_first->addRow(m_name);

    SettingsFormSection *second = form->addSection();
    m_authType->setObjectName(QStringLiteral("mcpServerSignIn"));
    second->addRow(mcpPickerRow(tr("Sign-in"), m_authType));
    m_token->setObjectName(QStringLiteral("mcpServerToken"));
    // Wrapping the token field gives refresh() one row widget to show or hide.
    auto *tokenLayout = new QVBoxLayout(m_tokenRow);
    tokenLayout->setContentsMargins(0, 0, 0, 0);
    tokenLayout->addWidget(m_token);
    second->addRow(m_tokenRow);
    m_transport->setObjectName(QStringLiteral("mcpServerConnection"));
    second->addRow(mcpPickerRow(tr("Connection"), m_transport));

    // Cancel and Add stand in the sheet's own bar, in place of its Back and
    // Done: two bars of ways out would ask which one keeps the form.
    auto *chrome = new ToolbarChrome(this);
    m_cancel->setObjectName(QStringLiteral("mcpServerCancel"));
    // In a QDialog push buttons are auto-default, and Enter could then press Cancel.
    m_cancel->setAutoDefault(false);
    chrome->addItem(m_cancel, ToolbarPlacement::cancellationAction);
    chrome->addTitle(windowTitle());
    m_add.button->setObjectName(QStringLiteral("mcpServerAddConfirm"));
    chrome->addItem(m_add.button, ToolbarPlacement::confirmationAction);
    SettingsSheet::bringsOwnToolbar(*this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(chrome);
    layout->addWidget(form, 1);

    AddMCPServerFormModel &model = *m_model;
    connect(m_address, &FormTextField::textEdited, &model, &AddMCPServerFormModel::setServerUrl);
    connect(m_name, &FormTextField::textEdited, &model, &AddMCPServerFormModel::setName);
    connect(m_token, &SecureFieldWithPaste::textEdited, &model, &AddMCPServerFormModel::setAuthToken);
    connect(m_authType, &QComboBox::activated, this,
        [this] { m_model->setAuthType(m_authType->currentData().toString()); });
    connect(m_transport, &QComboBox::activated, this,
        [this] { m_model->setTransport(m_transport->currentData().toString()); });
    // This close() hides QWidget::close(): it pops the page from the sheet instead of closing the
    // widget.
    connect(m_cancel, &QPushButton::clicked, this, &AddMCPServerForm::close);
    connect(m_add.button, &QAbstractButton::clicked, &model, &AddMCPServerFormModel::add);
    connect(&model, &AddMCPServerFormModel::changed, this, &AddMCPServerForm::refresh);
    connect(&model, &AddMCPServerFormModel::added, this, &AddMCPServerForm::close);
    refresh();
}

AddMCPServerForm::~AddMCPServerForm() = default;

void AddMCPServerForm::refresh()
{
    const AddMCPServerFormModel &model = *m_model;
    mcpSelectWireValue(*m_authType, model.authType());
    mcpSelectWireValue(*m_transport, model.transport());
    m_tokenRow->setVisible(model.asksForToken());
    m_token->setLabel(model.tokenTitle());
    // The phase is set first. In the idle phase canAdd() then decides whether the button is
    // enabled; in other phases the enabled state stays as setPhase() left it.
    m_add.setPhase(model.addPhase());
    if (model.addPhase() == ActionPhase::idle)
        m_add.button->setEnabled(model.canAdd());
    // A failed add outranks a problem with the address: with both present, the footer shows the
    // failure alone. With neither, value_or() gives the hint, drawn in the tertiary colour instead
    // of the error colour.
    const std::optional<QString> problem = model.failure() ? model.failure() : model.addressProblem();
    m_first->setFooter(problem.value_or(tr("Paste the address from the server's own setup page.")),
        problem ? StoneColor::error : StoneColor::textTertiary);
    // Named after each setFooter(), so the name sits on the label the section has at that moment.
    m_first->footerLabel()->setObjectName(QStringLiteral("mcpServerFormFooter"));
}

// The page pops only while it is the sheet's current page. If an add finishes while another page
// is on top, nothing is popped, so that other page stays.
void AddMCPServerForm::close()
{
    if (SettingsSheet *sheet = SettingsSheet::containing(this); sheet && sheet->currentPage() == this)
        sheet->pop();
}

} // namespace quorell
