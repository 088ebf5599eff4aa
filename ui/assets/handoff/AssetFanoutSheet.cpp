/*
 * Lays out the form that sends one asset to several agents and keeps it in step with an
 * AssetFanoutSheetModel that the sheet owns. Clicks and edits go to the model, and its signals
 * come back to three methods: refresh for texts, visibility and enabled states, rebuildAgents for
 * the agent rows, and rebuildDiscussions for the thread list. All three read the model afresh and
 * leave the form as it is when the model has no coordinator. Showing and hiding the sheet call the
 * model's appear and disappear.
 */
#include "ui/assets/handoff/AssetFanoutSheet.h"

#include "ui/assets/handoff/AssetFanoutAgentRow.h"
#include "ui/assets/handoff/AssetFanoutRows.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/assets/handoff/AssetFanoutTexts.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kFanoutInstructionLinesMin = 3;
constexpr int kFanoutInstructionLinesMax = 8;

const QString kFanoutReferenceNote = QStringLiteral(
    "Each agent receives an in-app asset reference. Asset files and encryption keys are not copied into chat.");

QLabel *fanoutCaption(const QString &text, const QString &objectName, QWidget *parent)
{
    QLabel *label = timelineRowLabel(appCaption(parent), StoneColor::textTertiary, parent);
    label->setObjectName(objectName);
    label->setText(text);
    return label;
}

} // namespace

AssetFanoutSheet::AssetFanoutSheet(AssetFanoutCoordinator &coordinator, AssetHandoffSheetRequest request,
    Services services, QWidget *parent)
    : QWidget(parent)
    , m_model(new AssetFanoutSheetModel(coordinator, std::move(request), std::move(services), this))
    , m_showingRelay(*this, {.shown = [this] { m_model->appear(); }, .hidden = [this] { m_model->disappear(); }})
{
    setObjectName(QStringLiteral("AssetFanoutSheet"));

    auto *chrome = new ToolbarChrome(this);
    chrome->addTitle(QStringLiteral("Send to Multiple Agents"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("asset-fanout-cancel"));
    // In a dialog an auto-default button takes over the Enter key when it gets focus; with this
    // off on the secondary buttons, Enter stays with Send, the default button.
    m_cancel->setAutoDefault(false);
    // Cancel closes nothing itself: it emits the same dismissRequested that the model's own
    // request is passed on to below, and the receiver decides.
    connect(m_cancel, &QPushButton::clicked, this, &AssetFanoutSheet::dismissRequested);
    chrome->addItem(m_cancel, ToolbarPlacement::cancellationAction);
    // Send button and spinner share one toolbar item, so refresh can swap them in place.
    auto *confirm = new QWidget;
    auto *confirmLine = new QHBoxLayout(confirm);
    confirmLine->setContentsMargins(0, 0, 0, 0);
    m_send = new QPushButton;
    m_send->setObjectName(QStringLiteral("asset-fanout-send"));
    m_send->setDefault(true);
    connect(m_send, &QPushButton::clicked, m_model, &AssetFanoutSheetModel::send);
    confirmLine->addWidget(m_send);
    m_sending = new SmallSpinner(confirm);
    m_sending->setObjectName(QStringLiteral("asset-fanout-send-progress"));
    m_sending->hide();
    confirmLine->addWidget(m_sending);
    chrome->addItem(confirm, ToolbarPlacement::confirmationAction);

    auto *form = new SettingsForm(this);
    form->setObjectName(QStringLiteral("asset-fanout-form"));
    // The two leading sections are added first to hold their place at the top, and stay hidden
    // until setLeadingSections has a widget for them.
    m_pickerSection = form->addSection();
    m_pickerSection->hide();
    m_sourceSection = form->addSection();
    m_sourceSection->hide();

    m_earlierSection = form->addSection();
    m_earlierSection->addRow(assetFanoutSymbolRow(QStringLiteral("arrow.clockwise"),
        QStringLiteral("An earlier send of this asset didn't confirm. Sending it again with the same agents, thread "
                       "and instructions finishes it without starting any agent twice."),
        StoneColor::textTertiary, appCaption(this), QStringLiteral("asset-fanout-earlier-send"), m_earlierSection));

    m_agentsSection = form->addSection(QStringLiteral("Agents"));
    // The agent rows get a container and layout of their own within a single form row, so
    // rebuildAgents can empty and refill it without touching the section.
    m_agents = new QWidget(m_agentsSection);
    m_agents->setObjectName(QStringLiteral("asset-fanout-agents"));
    m_agentRows = new QVBoxLayout(m_agents);
    m_agentRows->setContentsMargins(0, 0, 0, 0);
    m_agentRows->setSpacing(8);
    m_agentsSection->addRow(m_agents);

    SettingsFormSection *thread =
        form->addSection({}, QStringLiteral("A summary of this send appears in this thread."));
    auto *picker = new QWidget(thread);
    auto *pickerLine = new QHBoxLayout(picker);
    pickerLine->setContentsMargins(0, 0, 0, 0);
    auto *pickerLabel = new QLabel(QStringLiteral("Thread"), picker);
    pickerLine->addWidget(pickerLabel);
    m_discussion = new QComboBox(picker);
    m_discussion->setObjectName(QStringLiteral("asset-fanout-discussion"));
    m_discussion->setAccessibleName(QStringLiteral("Thread"));
    pickerLabel->setBuddy(m_discussion);
    pickerLine->addWidget(m_discussion, 1);
    thread->addRow(picker);
    // QComboBox emits activated only for a choice made by the person, so rebuildDiscussions can
    // set the index without writing back to the model.
    connect(m_discussion, &QComboBox::activated, this,
        [this](int index) { m_model->selectThread(m_discussion->itemData(index).toString()); });
    m_noDiscussion =
        fanoutCaption(QStringLiteral("No thread can show this send. Start a thread in this workspace first."),
            QStringLiteral("asset-fanout-no-discussion"), thread);
    thread->addRow(m_noDiscussion);

    m_instructionsSection = form->addSection();
    m_instructions = new FormTextField(QStringLiteral("Instructions"),
        QStringLiteral("Anything every agent should know"), FormTextField::Axis::vertical, m_instructionsSection);
    m_instructions->setObjectName(QStringLiteral("asset-fanout-instructions"));
    m_instructions->setLineLimits(kFanoutInstructionLinesMin, kFanoutInstructionLinesMax);
    connect(m_instructions, &FormTextField::textEdited, m_model, &AssetFanoutSheetModel::setInstruction);
    m_instructionsSection->addRow(m_instructions);

    m_connectSection = form->addSection();
    m_connectSection->addRow(assetFanoutSymbolRow(QStringLiteral("key"),
        QStringLiteral("Connect an AI to send to an agent."), StoneColor::error, appBody(this),
        QStringLiteral("asset-fanout-connect-note"), m_connectSection));
    auto *connectButton = new QPushButton(QStringLiteral("Connect…"), m_connectSection);
    connectButton->setObjectName(QStringLiteral("asset-fanout-connect-provider"));
    connectButton->setAutoDefault(false);
    connectButton->setAccessibleDescription(QStringLiteral("Opens the list of AIs to connect"));
    connectButton->setToolTip(QStringLiteral("Opens the list of AIs to connect"));
    connect(connectButton, &QPushButton::clicked, m_model, &AssetFanoutSheetModel::connectProvider);
    m_connectSection->addRow(connectButton);

    m_errorSection = form->addSection();
    // The row is built without text; refresh fills in both its label and its accessible name.
    m_error = assetFanoutSymbolRow(QStringLiteral("exclamationmark.triangle"), QString(), StoneColor::error,
        appBody(this), QStringLiteral("asset-fanout-error"), m_errorSection);
    m_errorSection->addRow(m_error);
    m_sendAsNew = new QPushButton(QStringLiteral("Send as a New Request"), m_errorSection);
    m_sendAsNew->setObjectName(QStringLiteral("asset-fanout-send-as-new"));
    m_sendAsNew->setAutoDefault(false);
    connect(m_sendAsNew, &QPushButton::clicked, m_model, &AssetFanoutSheetModel::sendAsNewRequest);
    m_errorSection->addRow(m_sendAsNew);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(form, 1);

    connect(m_model, &AssetFanoutSheetModel::dismissRequested, this, &AssetFanoutSheet::dismissRequested);
    connect(m_model, &AssetFanoutSheetModel::changed, this, &AssetFanoutSheet::refresh);
    connect(m_model, &AssetFanoutSheetModel::agentsChanged, this, &AssetFanoutSheet::rebuildAgents);
    connect(m_model, &AssetFanoutSheetModel::discussionsChanged, this, &AssetFanoutSheet::rebuildDiscussions);
    // The signals connected above report later changes only, so the form is filled once here from
    // the model's present state.
    rebuildAgents();
    rebuildDiscussions();
    refresh();
}

AssetFanoutSheet::~AssetFanoutSheet() = default;

// Either widget may be null, and its section then stays hidden. The picker is also remembered,
// since refresh disables it while a send runs; the closing refresh applies that state at once.
void AssetFanoutSheet::setLeadingSections(QWidget *choicePicker, QWidget *sourceSummary)
{
    m_picker = choicePicker;
    if (choicePicker) {
        m_pickerSection->addRow(choicePicker);
        m_pickerSection->show();
    }
    if (sourceSummary) {
        m_sourceSection->addRow(sourceSummary);
        m_sourceSection->show();
    }
    refresh();
}

bool AssetFanoutSheet::isSubmitting() const
{
    return m_model->isSubmitting();
}

// The sheet's own Cancel button is disabled during a send, so the owner of the sheet stops one
// through here.
void AssetFanoutSheet::cancelSend()
{
    m_model->cancelSend();
}

void AssetFanoutSheet::refresh()
{
    if (!m_model->hasCoordinator())
        return;
    const bool submitting = m_model->isSubmitting();
    const QString sendTitle = m_model->sendTitle();
    // The text has to be set before the size hint is taken, as the minimum width is measured from
    // it.
    m_send->setText(sendTitle);
    // The title grows with the count; the toolbar gives it room.
    m_send->setMinimumWidth(m_send->sizeHint().width());
    m_send->setAccessibleName(sendTitle);
    m_sending->setAccessibleName(sendTitle);
    m_send->setEnabled(m_model->canSend());
    // Exactly one of the two is shown: the button when idle, the spinner during a send. Both carry
    // the title as accessible name, so it isn't lost in the swap.
    m_send->setVisible(!submitting);
    m_sending->setVisible(submitting);
    m_cancel->setEnabled(!submitting);
    if (m_picker)
        m_picker->setEnabled(!submitting);

    m_earlierSection->setVisible(m_model->hasUnfinishedEarlierSend());
    m_agentsSection->setFooter(m_model->selectionText());
    m_instructionsSection->setFooter(m_model->costText() + QLatin1Char('\n') + kFanoutReferenceNote);
    // An edit in the field has already reached the model by the time changed arrives; writing only
    // on a difference keeps the same text from being set again under the person's cursor.
    if (const QString instruction = m_model->instruction(); m_instructions->text() != instruction)
        m_instructions->setText(instruction);
    m_connectSection->setVisible(m_model->agentSendsBlocked());

    const std::optional<QString> message = m_model->errorMessage();
    const QString errorText = message.value_or(QString());
    assetFanoutRowText(*m_error)->setText(errorText);
    m_error->setAccessibleName(errorText);
    m_sendAsNew->setVisible(m_model->earlierSendConflicts());
    // The presence of a message decides, not its text. The button for a new request sits in this
    // section, so it too is seen only while there is a message.
    m_errorSection->setVisible(message.has_value());
}

void AssetFanoutSheet::rebuildAgents()
{
    // Taking an item shifts the rest down, so index 0 is read until the layout is empty. Deleting
    // the item frees only the layout's wrapper, not the widget. The widget goes through
    // deleteLater because a rebuild may be set off by the click of one of these very rows, and is
    // hidden first because it stays a child of m_agents until then.
    while (QLayoutItem *item = m_agentRows->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    if (!m_model->hasCoordinator())
        return;
    const QList<Role> &roles = m_model->roles();
    // Loading is checked before the minimum, so a list that is still empty because it is on its
    // way isn't reported as too few agents. A reload with roles already present keeps showing
    // them.
    if (m_model->isLoading() && roles.isEmpty()) {
        auto *loading = new QWidget(m_agents);
        loading->setObjectName(QStringLiteral("asset-fanout-loading"));
        auto *line = new QHBoxLayout(loading);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new SmallSpinner(loading));
        auto *text = new QLabel(QStringLiteral("Loading agents and threads…"), loading);
        text->setTextFormat(Qt::PlainText);
        line->addWidget(text, 1);
        m_agentRows->addWidget(loading);
        return;
    }
    if (m_model->hasTooFewAgents()) {
        m_agentRows->addWidget(
            fanoutCaption(assetfanout::minimumText(), QStringLiteral("asset-fanout-minimum"), m_agents));
        return;
    }
    const bool submitting = m_model->isSubmitting();
    for (const Role &role : roles) {
        auto *row = new AssetFanoutAgentRow(role, m_model->isChosen(role.id), m_model->isAtLimit(role.id), m_agents);
        // This only ever disables: a row that its constructor disabled at the limit must not be
        // enabled here when no send is running.
        if (submitting)
            row->setEnabled(false);
        // The id is copied into the lambda, since role refers into the model's list and may not
        // outlive this call.
        connect(row, &QAbstractButton::clicked, m_model, [model = m_model, id = role.id] { model->toggleRole(id); });
        m_agentRows->addWidget(row);
    }
}

void AssetFanoutSheet::rebuildDiscussions()
{
    if (!m_model->hasCoordinator())
        return;
    const QList<Thread> &discussions = m_model->discussions();
    // Holds back the combo box's signals until the function returns, so that clearing, refilling
    // and selecting don't show up as changes of the index.
    const QSignalBlocker quiet(m_discussion);
    m_discussion->clear();
    m_discussion->addItem(QStringLiteral("Choose a thread"), QString());
    for (const Thread &thread : discussions)
        m_discussion->addItem(assetfanout::discussionTitle(thread), thread.id);
    const std::optional<QString> selected = m_model->selectedThreadId();
    // The placeholder sits at index 0 and the threads follow from 1. With two threads, selecting
    // the second gives 2; no selection gives 0; an id no longer in the list gives -1 from
    // findData, which the max below turns into 0, the placeholder.
    const int chosen = selected ? m_discussion->findData(*selected) : 0;
    m_discussion->setCurrentIndex(std::max(chosen, 0));
    // The parent is the row holding both the label and the combo box, so they go together; either
    // that row or the caption is shown, never both.
    m_discussion->parentWidget()->setVisible(!discussions.isEmpty());
    m_noDiscussion->setVisible(discussions.isEmpty());
}

} // namespace quorell
