/*
 * Lets the person pick a wyrle, a thread and an agent, add instructions, and confirm a
 * copy-and-send. The controls pass each action to the model, and its changed signal runs
 * refresh(), which reads everything again from the model and its coordinator; the widgets hold no
 * state of their own that counts. The coordinator can be absent, and refresh() then falls back to
 * empty text and hidden rows. Send goes through a confirmation box first, and closing by Escape or
 * the window depends on the model's leave.
 */
#include "ui/assets/handoff/AssetCrossWyrleHandoffSheet.h"

#include "models/workspace/Role.h"
#include "ui/agents/AgentFaceImages.h"
#include "ui/assets/AssetSheetFrame.h"
#include "ui/assets/AssetSheetPickerRow.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/text/PlainMessageBoxText.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace quorell {

namespace {

constexpr int kCrossWyrleIdealWidth = 520;
constexpr int kCrossWyrleIdealHeight = 660;

// A note in the caption style, in the tertiary ink.
QLabel *crossWyrleNote(const QString &text, QWidget &section)
{
    return screenLabel(text, appCaption(&section), StoneColor::textTertiary, Qt::AlignLeft, &section);
}

// A message beside its symbol, both in the error ink.
QWidget *crossWyrleAlertRow(const QString &symbol, const QString &text, QLabel **textLabel, QWidget &section)
{
    auto *row = new QWidget(&section);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *icon = new QLabel(row);
    icon->setPixmap(symbolIcon(symbol, stoneColor(StoneColor::error, section)).pixmap(16, 16));
    line->addWidget(icon, 0, Qt::AlignTop);
    QLabel *label = screenLabel(text, appBody(&section), StoneColor::error, Qt::AlignLeft, row);
    line->addWidget(label, 1);
    // Callers whose text never changes pass null and do without the label.
    if (textLabel)
        *textLabel = label;
    return row;
}

// The footer label of a section carries no name of its own; it is found by
// the text it was just given.
void nameCrossWyrleFooter(SettingsFormSection &section, const QString &text, const QString &name)
{
    // Looks only at the section's direct children and names the first match, so the footer must
    // already hold this text when it is called; without a match nothing is named.
    for (QLabel *label : section.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->text() == text) {
            label->setObjectName(name);
            return;
        }
    }
}

// Fills picker with one item per value, its id as item data, and selects
// the chosen one (or none) without reporting an edit.
template <typename Record, typename Title>
void fillCrossWyrlePicker(QComboBox &picker, const QList<Record> &records, const std::optional<QString> &chosen,
    Title title)
{
    // The pickers are refilled on each refresh, and clearing or selecting would otherwise emit
    // index changes nobody made.
    const QSignalBlocker quiet(&picker);
    picker.clear();
    for (const Record &record : records)
        picker.addItem(title(record), record.id);
    // A chosen id that is no longer among the records gives -1 from findData, so it looks the same
    // as no choice.
    picker.setCurrentIndex(chosen ? picker.findData(*chosen) : -1);
}

} // namespace

AssetCrossWyrleHandoffSheet::AssetCrossWyrleHandoffSheet(AssetHandoffSheetRequest request, QWidget *sourceSummary,
    AssetCrossWyrleSheetModel::Services services, AssetCrossWyrleSheetModel::OnCompleted onCompleted, QWidget *parent)
    : QDialog(parent)
    , m_model(new AssetCrossWyrleSheetModel(std::move(request), std::move(services), std::move(onCompleted), this))
    , m_showingRelay(*this, {.shown = [this] { m_model->appear(); }, .hidden = [this] { m_model->disappear(); }},
          ShowingRelay::WindowTurns::pass)
{
    setObjectName(QStringLiteral("AssetCrossWyrleHandoffSheet"));
    setWindowTitle(QStringLiteral("Send to Another Wyrle"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);
    resize(kCrossWyrleIdealWidth, kCrossWyrleIdealHeight);
    paintSheetBackground(*this);

    m_cancel = assetSheetButton(QStringLiteral("Cancel"), QStringLiteral("asset-cross-wyrle-cancel"));
    // Goes to the model and not to reject(), so that the model can settle a pending send first; on
    // this path the sheet closes when dismissRequested comes.
    connect(m_cancel, &QPushButton::clicked, m_model, &AssetCrossWyrleSheetModel::cancel);
    m_send = assetSheetButton(QStringLiteral("Send…"), QStringLiteral("asset-cross-wyrle-send"));
    connect(m_send, &QPushButton::clicked, this, &AssetCrossWyrleHandoffSheet::askToConfirm);
    m_form = layOutAssetSheet(*this, QStringLiteral("Send to Another Wyrle"), m_cancel, {m_send});

    SettingsFormSection *source = m_form->addSection();
    // The summary is optional, and its section is hidden when there is none, so no empty block
    // stays at the top.
    if (sourceSummary)
        source->addRow(sourceSummary);
    else
        source->hide();

    m_destination = m_form->addSection(QStringLiteral("Send To"));
    buildDestination(*m_destination);

    m_instructions = m_form->addSection();
    m_instruction = new FormTextField(QStringLiteral("Instructions"), QStringLiteral("Anything the agent should know"),
        FormTextField::Axis::vertical, m_instructions);
    m_instruction->setObjectName(QStringLiteral("asset-cross-wyrle-instructions"));
    m_instruction->setLineLimits(3, 8);
    m_instructions->addRow(m_instruction);
    connect(m_instruction, &FormTextField::textEdited, m_model, &AssetCrossWyrleSheetModel::editInstruction);
    const QString disclosure = AssetCrossWyrleSheetModel::disclosureText(m_model->request().asset.custody);
    m_instructions->setFooter(disclosure);
    // Must follow setFooter with the same text, as the label is found by it. refresh() may later
    // put a limit note in front, and a search for the plain text would then fail.
    nameCrossWyrleFooter(*m_instructions, disclosure, QStringLiteral("asset-cross-wyrle-disclosure"));

    m_blocked = m_form->addSection();
    m_blocked->addRow(crossWyrleAlertRow(QStringLiteral("key"), QStringLiteral("Connect an AI to send to an agent."),
        nullptr, *m_blocked));

    m_progress = m_form->addSection();
    // Built without text; refresh() fills in the words for the coordinator's phase and hides the
    // section when there are none.
    const AssetSheetBusyRow progress = assetSheetBusyRow(QString(), StoneColor::textSecondary, *m_progress);
    m_progressRow = progress.row;
    m_progressText = progress.text;
    m_progressRow->setObjectName(QStringLiteral("asset-cross-wyrle-progress"));
    m_progress->addRow(m_progressRow);

    m_errorSection = m_form->addSection();
    m_errorSection->addRow(
        crossWyrleAlertRow(QStringLiteral("exclamationmark.triangle"), QString(), &m_error, *m_errorSection));
    m_error->setObjectName(QStringLiteral("asset-cross-wyrle-error"));
    m_retry = new QPushButton(QStringLiteral("Try Again"), m_errorSection);
    m_retry->setObjectName(QStringLiteral("asset-cross-wyrle-retry"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in another
    // control could then press this one. The same holds for the new-request button below.
    m_retry->setAutoDefault(false);
    m_retry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_retry, &QPushButton::clicked, m_model, &AssetCrossWyrleSheetModel::retry);
    m_errorSection->addRow(m_retry);
    m_newRequest = new QPushButton(QStringLiteral("Send as a New Request"), m_errorSection);
    m_newRequest->setObjectName(QStringLiteral("asset-cross-wyrle-new-request"));
    m_newRequest->setAutoDefault(false);
    m_newRequest->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_newRequest, &QPushButton::clicked, m_model, &AssetCrossWyrleSheetModel::startNewRequest);
    m_errorSection->addRow(m_newRequest);

    connect(m_model, &AssetCrossWyrleSheetModel::changed, this, &AssetCrossWyrleHandoffSheet::refresh);
    // Bypasses the override of reject(), which would refuse while the model does not allow an
    // interactive close.
    connect(m_model, &AssetCrossWyrleSheetModel::dismissRequested, this, [this] { QDialog::reject(); });
    // However the sheet ends, its copy ends with it.
    connect(this, &QDialog::finished, m_model, &AssetCrossWyrleSheetModel::finish);
    // Sets every row's visibility before the sheet is first shown; all the rows above were added
    // without regard to the state.
    refresh();
}

// The model is still alive here, as children are deleted after this body. When the sheet did
// finish normally, finish() has already run once, so it must bear a second call.
AssetCrossWyrleHandoffSheet::~AssetCrossWyrleHandoffSheet()
{
    // Deleted without finishing (its window went): the copy stops all the same.
    m_model->finish();
}

// Adds every row the destination can need, in the order they appear, and leaves it to refresh() to
// show the ones that fit. The pickers get their items later, in refreshPickers().
void AssetCrossWyrleHandoffSheet::buildDestination(SettingsFormSection &section)
{
    m_loadingWyrles = assetSheetBusyRow(QStringLiteral("Loading wyrles…"), StoneColor::textSecondary, section).row;
    section.addRow(m_loadingWyrles);
    m_wyrle = assetSheetPickerRow(QStringLiteral("Wyrle"), 220, m_wyrleRow, &section);
    m_wyrle->setObjectName(QStringLiteral("asset-cross-wyrle-wyrle"));
    section.addRow(m_wyrleRow);
    connect(m_wyrle, &QComboBox::activated, m_model, [this](int index) {
        const QString id = m_wyrle->itemData(index).toString();
        // The first item, "Choose a wyrle", carries an empty id, which is passed on as no choice
        // instead of as a wyrle with an empty name.
        m_model->chooseWyrle(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    m_loadingDestination =
        assetSheetBusyRow(QStringLiteral("Loading agents and threads…"), StoneColor::textSecondary, section).row;
    section.addRow(m_loadingDestination);
    m_thread = assetSheetPickerRow(QStringLiteral("Thread"), 220, m_threadRow, &section);
    m_thread->setObjectName(QStringLiteral("asset-cross-wyrle-thread"));
    section.addRow(m_threadRow);
    // Unlike the wyrle picker, this one and the agent picker have no placeholder item, so the id
    // is passed on as it is.
    connect(m_thread, &QComboBox::activated, m_model,
        [this](int index) { m_model->chooseThread(m_thread->itemData(index).toString()); });
    m_noThread =
        crossWyrleNote(QStringLiteral("That wyrle has no thread this can go to. Start one there first."), section);
    section.addRow(m_noThread);
    m_agent = assetSheetPickerRow(QStringLiteral("Agent"), 220, m_agentRow, &section);
    m_agent->setObjectName(QStringLiteral("asset-cross-wyrle-agent"));
    section.addRow(m_agentRow);
    connect(m_agent, &QComboBox::activated, m_model,
        [this](int index) { m_model->chooseRole(m_agent->itemData(index).toString()); });
    m_noAgent = crossWyrleNote(QStringLiteral("That wyrle has no agent to send this to."), section);
    section.addRow(m_noAgent);
    m_noOtherWyrle = crossWyrleNote(QStringLiteral("You aren't in another wyrle to send this to."), section);
    section.addRow(m_noOtherWyrle);
    const QString unfinished = QStringLiteral(
        "An earlier send of this asset isn't finished. Send finishes it. Cancel keeps its agent from starting; a copy "
        "already made stays in the other wyrle.");
    // The footer is set just long enough for its label to be found by this text and named, then
    // emptied. refresh() writes the same words back when the model asks for the note.
    section.setFooter(unfinished);
    nameCrossWyrleFooter(section, unfinished, QStringLiteral("asset-cross-wyrle-unfinished"));
    section.setFooter(QString());
}

// Rebuilds the whole view from the model on each change, so no handler has to know which part
// changed. It can run before there is a coordinator, which is why each read of it has a fallback.
void AssetCrossWyrleHandoffSheet::refresh()
{
    using Destination = AssetCrossWyrleSheetModel::Destination;
    const AssetCrossWyrleHandoffCoordinator *coordinator = m_model->coordinator();
    const Destination destination = m_model->destination();
    m_loadingWyrles->setVisible(destination == Destination::loadingWyrles);
    // The wyrle picker stays while the chosen wyrle's agents and threads load and after they have
    // arrived; only the rows below it change.
    const bool picksWyrle = destination == Destination::wyrlePicker || destination == Destination::loadingDestination
        || destination == Destination::complete;
    m_wyrleRow->setVisible(picksWyrle);
    m_loadingDestination->setVisible(destination == Destination::loadingDestination);
    const bool complete = destination == Destination::complete;
    // Once the destination is complete, threads and agents each show either a picker or a note.
    // With no threads and two agents, the no-thread note stands above the Agent picker.
    const bool hasThreads = coordinator && !coordinator->discussions().isEmpty();
    const bool hasAgents = coordinator && !coordinator->roles().isEmpty();
    m_threadRow->setVisible(complete && hasThreads);
    m_noThread->setVisible(complete && !hasThreads);
    m_agentRow->setVisible(complete && hasAgents);
    m_noAgent->setVisible(complete && !hasAgents);
    m_noOtherWyrle->setVisible(destination == Destination::noOtherWyrle);
    m_destination->setFooter(m_model->showsUnfinishedNote()
            ? QStringLiteral("An earlier send of this asset isn't finished. Send finishes it. Cancel keeps its agent "
                             "from starting; a copy already made stays in the other wyrle.")
            : QString());
    refreshPickers();

    const QString instruction = coordinator ? coordinator->instruction() : QString();
    // An edit reaches the model and comes back here as the same text. Writing only a different
    // text leaves the field alone while the person types.
    if (m_instruction->text() != instruction)
        m_instruction->setText(instruction);
    m_instruction->setEnabled(m_model->isInstructionEnabled());
    const QString disclosure = AssetCrossWyrleSheetModel::disclosureText(m_model->request().asset.custody);
    // The disclosure stays in both cases; the limit note only goes on a line before it.
    m_instructions->setFooter(m_model->showsInstructionLimitNote()
            ? QStringLiteral("Instructions can be up to 4,000 characters.\n") + disclosure
            : disclosure);

    m_blocked->setVisible(m_model->agentSendsBlocked());
    // A phase without progress text gives none, just as a missing coordinator does, and either
    // hides the section.
    const std::optional<QString> progress =
        coordinator ? AssetCrossWyrleSheetModel::progressText(coordinator->phase()) : std::nullopt;
    m_progress->setVisible(progress.has_value());
    m_progressText->setText(progress.value_or(QString()));
    // The spinner and its text are read as one.
    m_progressRow->setAccessibleName(progress.value_or(QString()));

    // The two branches give a temporary, and binding it to this reference keeps it alive to the
    // end of the function.
    const std::optional<QString> &error = coordinator ? coordinator->errorMessage() : std::nullopt;
    m_errorSection->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    // The two buttons depend on different conditions but sit in the error section, so they are
    // seen only along with a message.
    m_retry->setVisible(coordinator && coordinator->loadFailed());
    m_newRequest->setVisible(coordinator && coordinator->earlierSendConflicts());

    m_send->setEnabled(m_model->isSendEnabled());
    m_cancel->setEnabled(m_model->isCancelEnabled());
}

void AssetCrossWyrleHandoffSheet::refreshPickers()
{
    const AssetCrossWyrleHandoffCoordinator *coordinator = m_model->coordinator();
    // Without a coordinator there are no lists to show, so the pickers keep the items and the
    // enabled state they had.
    if (!coordinator)
        return;
    {
        // Lives only to the end of this block, so the picker is silent while it is refilled and
        // speaks again afterwards.
        const QSignalBlocker quiet(m_wyrle);
        m_wyrle->clear();
        m_wyrle->addItem(QStringLiteral("Choose a wyrle"), QString());
        for (const Wyrle &wyrle : coordinator->wyrles())
            m_wyrle->addItem(AssetCrossWyrleHandoffCoordinator::wyrleDisplayName(wyrle), wyrle.id);
        // Index 0 is the placeholder. It is used when nothing is selected and also when the
        // selected id is not in the list: findData then gives -1, and the maximum below turns it
        // into 0.
        const int chosen = coordinator->selectedWyrleId() ? m_wyrle->findData(*coordinator->selectedWyrleId()) : 0;
        m_wyrle->setCurrentIndex(std::max(chosen, 0));
    }
    fillCrossWyrlePicker(*m_thread, coordinator->discussions(), coordinator->selectedThreadId(),
        [](const Thread &thread) { return AssetCrossWyrleSheetModel::threadTitle(thread); });
    // Must come before the agents are added, since their icons are read from m_faces.
    refreshFaces();
    {
        const QSignalBlocker quiet(m_agent);
        m_agent->clear();
        for (const Role &role : coordinator->roles()) {
            // A role without a rendered face yields a null pixmap, and the symbol takes its place.
            const QPixmap face = m_faces.value(role.id);
            const QIcon icon =
                face.isNull() ? symbolIcon(u"cpu", stoneColor(StoneColor::textSecondary, *this)) : QIcon(face);
            m_agent->addItem(icon, role.name, role.id);
        }
        const std::optional<QString> &chosen = coordinator->selectedRoleId();
        // The agent picker has no placeholder, so no choice, or one that is not listed, leaves it
        // empty.
        m_agent->setCurrentIndex(chosen ? m_agent->findData(*chosen) : -1);
    }
    // One answer governs all three pickers, so a wyrle cannot be changed while its thread and
    // agent are locked.
    const bool enabled = m_model->arePickersEnabled();
    m_wyrle->setEnabled(enabled);
    m_thread->setEnabled(enabled);
    m_agent->setEnabled(enabled);
}

void AssetCrossWyrleHandoffSheet::refreshFaces()
{
    // Needs a coordinator and does not test for one; refreshPickers() has already returned when
    // there is none.
    const QList<Role> &roles = m_model->coordinator()->roles();
    const ColorScheme scheme = colorSchemeOf(palette());
    // The key is made from the roles, the colour scheme and the pixel ratio, the same things the
    // rendering takes. Refreshes are frequent, so the faces are drawn again only when the key
    // changes.
    const QString key = agentFaceImagesKey(roles, scheme, devicePixelRatioF());
    if (key == m_facesKey)
        return;
    m_facesKey = key;
    m_faces = renderAgentFaceImages(roles, scheme, devicePixelRatioF());
}

void AssetCrossWyrleHandoffSheet::askToConfirm()
{
    // Asked again here although the button is disabled when sending is not allowed, and a box that
    // is already up is not doubled.
    if (!m_model->isSendEnabled() || m_confirmation)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("asset-cross-wyrle-confirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(m_model->confirmationTitle());
    setPlainMessageBoxText(*box, m_model->confirmationTitle(), m_model->confirmationMessage());
    QPushButton *confirm = box->addButton(QStringLiteral("Copy and Send"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("asset-cross-wyrle-confirm"));
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(confirm);
    // The signal comes for either button, so the sender is compared: only "Copy and Send" starts
    // the copy, and Cancel just closes the box.
    connect(box, &QMessageBox::buttonClicked, m_model, [this, confirm](QAbstractButton *button) {
        if (button == confirm)
            m_model->copyAndSend();
    });
    m_confirmation = box;
    // Returns at once without waiting for an answer, so anything that depends on the answer
    // belongs in the handler above.
    box->open();
}

void AssetCrossWyrleHandoffSheet::reject()
{
    // Escape: only while nothing would be left half done.
    if (m_model->canDismissInteractively())
        QDialog::reject();
}

void AssetCrossWyrleHandoffSheet::closeEvent(QCloseEvent *event)
{
    // The same condition as in reject(), tested here so that a refused close leaves the event
    // ignored and the window open.
    if (m_model->canDismissInteractively())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace quorell
