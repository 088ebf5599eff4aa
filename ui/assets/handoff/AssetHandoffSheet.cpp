/*
 * Lays out the form for handing an asset to one agent once, then only updates it from the model.
 * Edits go straight to the model, whose signals come back by three routes: a general change runs
 * refresh(), a change of options refills the two pickers, and completion is passed on as the
 * request to dismiss. The pickers and the checkbox report through signals that Qt emits only for
 * user actions, so writing model values into them does not come back as an edit.
 */
#include "ui/assets/handoff/AssetHandoffSheet.h"

#include "ui/agents/AgentFaceImages.h"
#include "ui/assets/AssetSheetFrame.h"
#include "ui/assets/AssetSheetPickerRow.h"
#include "ui/assets/handoff/AssetHandoffLabelRow.h"
#include "ui/design/Symbols.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/handoff/AssetHandoffSheetModel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace quorell {

namespace {

void fillAssetHandoffPicker(QComboBox &picker, const QList<AssetHandoffSheetModel::Option> &options,
    const QString &selected, const std::function<QIcon(const QString &id)> &iconOf)
{
    // Clearing and adding items moves the current index several times; the blocker keeps those
    // intermediate steps from listeners.
    const QSignalBlocker quiet(picker);
    picker.clear();
    for (qsizetype i = 0; i < options.size(); ++i) {
        // The placeholder row (first) has no icon.
        if (i == 0 || !iconOf)
            picker.addItem(options[i].title, options[i].id);
        else
            picker.addItem(iconOf(options[i].id), options[i].title, options[i].id);
    }
    // An id that is no longer among the options gives -1, which becomes 0, the placeholder row.
    // With no options at all the picker stays without a selection.
    picker.setCurrentIndex(std::max(0, picker.findData(selected)));
}

} // namespace

// The model must not be null: the showing relay already dereferences it in the initialiser list,
// before the body takes ownership.
AssetHandoffSheet::AssetHandoffSheet(AssetHandoffSheetModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    m_model->setParent(this);
    setObjectName(QStringLiteral("AssetHandoffSheet"));

    m_cancel = assetSheetButton(QStringLiteral("Cancel"), QStringLiteral("asset-handoff-cancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Asks the model again at the click instead of relying on the button's enabled state,
        // which is only as fresh as the last refresh().
        if (m_model->canCancel())
            Q_EMIT dismissRequested();
    });
    // Send and the spinner share one toolbar item, so the spinner can take the button's place
    // during a send.
    auto *confirm = new QWidget;
    auto *confirmRow = new QHBoxLayout(confirm);
    confirmRow->setContentsMargins(0, 0, 0, 0);
    m_send = new QPushButton(QStringLiteral("Send"), confirm);
    m_send->setObjectName(QStringLiteral("asset-handoff-send"));
    m_send->setDefault(true);
    connect(m_send, &QPushButton::clicked, m_model, &AssetHandoffSheetModel::send);
    confirmRow->addWidget(m_send);
    m_sending = new SmallSpinner(confirm);
    m_sending->setAccessibleName(QStringLiteral("Sending"));
    confirmRow->addWidget(m_sending);
    m_form = layOutAssetSheet(*this, QStringLiteral("Send to Agent"), m_cancel, {confirm});

    // These two sections are added first and left empty to reserve the top of the form;
    // setLeadingSections() fills them later.
    m_choiceSection = m_form->addSection();
    m_sourceSection = m_form->addSection();

    SettingsFormSection *destination = m_form->addSection();
    m_loading = screenLabel(QStringLiteral("Loading agents and threads…"), appBody(this), StoneColor::textSecondary,
        Qt::AlignLeft, destination);
    m_loading->setObjectName(QStringLiteral("asset-handoff-loading"));
    destination->addRow(m_loading);
    // The call returns the combo box and also sets m_agentRow to the row around it. refresh()
    // shows and hides that row, so the label goes with the picker.
    m_agent = assetSheetPickerRow(QStringLiteral("Agent"), 200, m_agentRow, destination);
    // Sizes the picker by its minimum content length rather than its longest entry, so a long
    // agent name cannot widen the form.
    m_agent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_agent->setObjectName(QStringLiteral("asset-handoff-agent"));
    destination->addRow(m_agentRow);
    // The id travels as item data, so the model never has to interpret a position in the list.
    connect(m_agent, &QComboBox::activated, m_model,
        [this](int index) { m_model->selectRole(m_agent->itemData(index).toString()); });
    m_newDiscussion = new QCheckBox(QStringLiteral("Start a new thread"), destination);
    m_newDiscussion->setObjectName(QStringLiteral("asset-handoff-new-discussion-toggle"));
    destination->addRow(m_newDiscussion);
    // Uses clicked and not toggled: refresh() calls setChecked(), which would emit toggled and
    // send the model its own value back.
    connect(m_newDiscussion, &QCheckBox::clicked, m_model, &AssetHandoffSheetModel::setCreatesNewDiscussion);
    m_title = new FormTextField(QStringLiteral("Thread title"), QStringLiteral("Optional"),
        FormTextField::Axis::horizontal, destination);
    m_title->setObjectName(QStringLiteral("asset-handoff-new-discussion-title"));
    destination->addRow(m_title);
    connect(m_title, &FormTextField::textEdited, m_model, &AssetHandoffSheetModel::setNewDiscussionTitle);
    m_thread = assetSheetPickerRow(QStringLiteral("Thread"), 200, m_threadRow, destination);
    m_thread->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_thread->setObjectName(QStringLiteral("asset-handoff-discussion"));
    destination->addRow(m_threadRow);
    connect(m_thread, &QComboBox::activated, m_model,
        [this](int index) { m_model->selectThread(m_thread->itemData(index).toString()); });
    m_noThread = screenLabel(QStringLiteral("No thread can take this asset. Start a new one to continue."),
        appCaption(this), StoneColor::textTertiary, Qt::AlignLeft, destination);
    m_noThread->setObjectName(QStringLiteral("asset-handoff-no-discussion"));
    destination->addRow(m_noThread);

    SettingsFormSection *instructions = m_form->addSection();
    m_instructions = new FormTextField(QStringLiteral("Instructions"), QStringLiteral("Anything the agent should know"),
        FormTextField::Axis::vertical, instructions);
    m_instructions->setObjectName(QStringLiteral("asset-handoff-instructions"));
    m_instructions->setLineLimits(3, 8);
    instructions->addRow(m_instructions);
    connect(m_instructions, &FormTextField::textEdited, m_model, &AssetHandoffSheetModel::setInstruction);
    // The disclosure is read from the model once, here; refresh() does not update it.
    instructions->setFooter(m_model->presentation().custodyDisclosure);
    instructions->footerLabel()->setObjectName(QStringLiteral("asset-handoff-custody"));

    m_connectSection = m_form->addSection();
    m_connectSection->addRow(new AssetHandoffLabelRow(QStringLiteral("key"),
        QStringLiteral("Connect an AI to send to an agent."), appBody(this), StoneColor::error, m_connectSection));
    auto *connectButton = new QPushButton(QStringLiteral("Connect…"), m_connectSection);
    connectButton->setObjectName(QStringLiteral("asset-handoff-connect-provider"));
    connectButton->setAccessibleDescription(QStringLiteral("Opens the list of AIs to connect"));
    // Keeps Connect from becoming the dialog's default button when it has the focus, so Enter
    // stays with Send.
    connectButton->setAutoDefault(false);
    connectButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(connectButton, &QPushButton::clicked, m_model, &AssetHandoffSheetModel::connectProvider);
    m_connectSection->addRow(connectButton);

    m_errorSection = m_form->addSection();
    m_error = addAssetSheetErrorRow(*m_errorSection, QStringLiteral("asset-handoff-error"));

    connect(m_model, &AssetHandoffSheetModel::changed, this, &AssetHandoffSheet::refresh);
    connect(m_model, &AssetHandoffSheetModel::completed, this, &AssetHandoffSheet::dismissRequested);
    connect(m_model, &AssetHandoffSheetModel::pickersChanged, this, &AssetHandoffSheet::refreshPickers);
    // Signals sent before the connections above were missed, so both halves of the form are filled
    // once by hand.
    refreshPickers();
    refresh();
}

AssetHandoffSheet::~AssetHandoffSheet()
{
    // The model is a child and is deleted by the QObject base, after this class's own members are
    // gone. Cutting its connections first keeps a late signal from running refresh() on a
    // half-destroyed sheet.
    m_model->disconnect(this);
}

void AssetHandoffSheet::setLeadingSections(QWidget *choicePicker, QWidget *sourceSummary)
{
    // Either widget may be null, which leaves its section without a row. Meant for one call, since
    // a second would add further rows instead of replacing the first.
    if (choicePicker) {
        m_choicePicker = choicePicker;
        m_choiceSection->addRow(choicePicker);
    }
    if (sourceSummary)
        m_sourceSection->addRow(sourceSummary);
    // Applies the current state to the new picker, so one handed over during a send is disabled at
    // once.
    refresh();
}

void AssetHandoffSheet::refreshPickers()
{
    // Faces are drawn again only when the agents, the appearance or the scale change.
    const QList<Role> &roles = m_model->roles();
    const ColorScheme scheme = colorSchemeOf(palette());
    const qreal scale = devicePixelRatioF();
    // The key is made from the same three inputs as the images, so an equal key means the stored
    // faces can be used again.
    if (const QString key = agentFaceImagesKey(roles, scheme, scale); key != m_agentFacesKey) {
        m_agentFacesKey = key;
        m_agentFaces = renderAgentFaceImages(roles, scheme, scale);
    }
    // Stands in for any agent without a rendered face. The lambda below refers to this local icon,
    // which works because the picker is filled before the function returns.
    const QIcon fallback = symbolIcon(u"cpu", stoneColor(StoneColor::textSecondary, *this));
    fillAssetHandoffPicker(*m_agent, m_model->agentOptions(), m_model->selectedRoleId(),
        [this, &fallback](const QString &roleId) {
            const auto face = m_agentFaces.constFind(roleId);
            return face == m_agentFaces.cend() ? fallback : QIcon(*face);
        });
    fillAssetHandoffPicker(*m_thread, m_model->threadOptions(), m_model->selectedThreadId(), {});
}

// Writes the model's whole state into the widgets on each call, so it does not matter which change
// caused it or how often it runs.
void AssetHandoffSheet::refresh()
{
    const AssetHandoffSheetModel &model = *m_model;
    const bool submitting = model.isSubmitting();
    const bool loading = model.isLoading();

    m_loading->setVisible(loading);
    m_agentRow->setVisible(!loading);
    m_newDiscussion->setVisible(!loading);
    // One value chooses among three rows, so at most one is visible. With loading over and
    // threadPicker chosen, the thread row shows while the title field and the caption are hidden;
    // during loading all three are hidden.
    const AssetHandoffSheetModel::DestinationRow row = model.destinationRow();
    using Row = AssetHandoffSheetModel::DestinationRow;
    m_title->setVisible(!loading && row == Row::newThreadTitle);
    m_threadRow->setVisible(!loading && row == Row::threadPicker);
    m_noThread->setVisible(!loading && row == Row::noThreadCaption);

    m_newDiscussion->setChecked(model.createsNewDiscussion());
    // Text is written only when it differs. After a keystroke the model already holds what the
    // field shows, so the field is left alone and typing is not disturbed by a reset.
    if (m_title->text() != model.newDiscussionTitle())
        m_title->setText(model.newDiscussionTitle());
    if (m_instructions->text() != model.instruction())
        m_instructions->setText(model.instruction());

    // Nothing the send was made of changes while it runs.
    for (QWidget *field : {static_cast<QWidget *>(m_agent), static_cast<QWidget *>(m_newDiscussion),
             static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_thread), static_cast<QWidget *>(m_instructions)})
        field->setEnabled(!submitting);
    if (m_choicePicker)
        m_choicePicker->setEnabled(!submitting);

    m_connectSection->setVisible(model.agentSendsBlocked());
    // No error and an empty message are treated alike: both clear the row and hide its section.
    const QString error = model.errorMessage().value_or(QString());
    m_error->setText(error);
    m_errorSection->setVisible(!error.isEmpty());

    m_cancel->setEnabled(model.canCancel());
    m_send->setVisible(!submitting);
    m_send->setEnabled(model.canSend());
    m_sending->setVisible(submitting);
}

} // namespace quorell
