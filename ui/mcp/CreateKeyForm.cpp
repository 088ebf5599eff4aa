/*
 * Builds the form for a new key's wyrle, name, expiry and permissions on top of a
 * CreateKeyFormModel, which holds the choices. Input handlers pass edits to the model's setters;
 * its changed signal runs sync(), which writes the state back into the widgets with their signals
 * blocked, so that a write does not return as an edit. wyrlesChanged runs fillWyrles(), which
 * refills the wyrle picker and then calls sync(). Both need the widgets to exist, so the
 * constructor connects and calls them last.
 */
#include "ui/mcp/CreateKeyForm.h"

#include "models/common/EnumCases.h"
#include "ui/connectedapps/ConnectedAppPhaseButton.h"
#include "ui/design/SheetButtonBar.h"
#include "ui/design/Typography.h"
#include "ui/mcp/WorkspaceMCPText.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A footer made of lines the form shows or hides one by one.
QLabel *createKeyFooterLine(QVBoxLayout &lines, const QString &name, StoneColor ink)
{
    // The line starts empty; its text comes from the constructor when it is fixed, or from sync()
    // when it depends on the choices.
    QLabel *line = mcpText({});
    line->setObjectName(name);
    line->setFont(appFootnote(line));
    mcpInk(*line, ink);
    lines.addWidget(line);
    return line;
}

// Returns the footer and hands its layout back through lines, so the caller can add lines to it.
// The footer owns that layout and has no parent itself until the caller adds it to a section.
QWidget *createKeyFooter(QVBoxLayout *&lines)
{
    auto *footer = new QWidget;
    lines = new QVBoxLayout(footer);
    lines->setContentsMargins(12, 0, 12, 0);
    lines->setSpacing(4);
    return footer;
}

} // namespace

CreateKeyForm::CreateKeyForm(CreateKeyFormModel::Inputs inputs, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_form(new CreateKeyFormModel(std::move(inputs), clock, this))
{
    setObjectName(QStringLiteral("CreateKeyForm"));
    setWindowTitle(tr("Create a Key"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *form = new SettingsForm;
    column->addWidget(form, 1);

    m_keySection = form->addSection();
    // Decided once, here: the form has either a fixed label or a picker, and sync() and
    // fillWyrles() test the pointers to tell which.
    if (m_form->locksWyrleSelection()) {
        m_lockedWyrle = mcpText({});
        m_lockedWyrle->setWordWrap(false);
        m_keySection->addRow(mcpValueRow(tr("Wyrle"), m_lockedWyrle, QStringLiteral("createKeyWyrle")));
    } else {
        m_wyrlePicker = new QComboBox;
        m_wyrlePicker->setAccessibleName(tr("Wyrle"));
        m_keySection->addRow(mcpValueRow(tr("Wyrle"), m_wyrlePicker, QStringLiteral("createKeyWyrle")));
        connect(m_wyrlePicker, &QComboBox::activated, m_form,
            [this](int index) { m_form->selectWyrle(m_wyrlePicker->itemData(index).toString()); });
    }
    m_name = new QLineEdit;
    m_name->setPlaceholderText(tr("Optional"));
    m_name->setAccessibleName(tr("Name"));
    m_name->setMinimumWidth(220);
    m_keySection->addRow(mcpValueRow(tr("Name"), m_name, QStringLiteral("createKeyName")));
    connect(m_name, &QLineEdit::textEdited, m_form, &CreateKeyFormModel::setLabel);
    m_expiry = new QComboBox;
    m_expiry->setAccessibleName(tr("Expires"));
    // The item data is the lifetime as an int. The handler casts it back, and sync() looks up the
    // same int, so both sides must keep using this form.
    for (const WorkspaceMCPTokenLifetime lifetime : kWorkspaceMCPTokenLifetimes)
        m_expiry->addItem(lifetimeTitle(lifetime), static_cast<int>(lifetime));
    m_keySection->addRow(mcpValueRow(tr("Expires"), m_expiry, QStringLiteral("createKeyExpires")));
    connect(m_expiry, &QComboBox::activated, m_form, [this](int index) {
        m_form->setLifetime(static_cast<WorkspaceMCPTokenLifetime>(m_expiry->itemData(index).toInt()));
    });
    QVBoxLayout *keyLines = nullptr;
    QWidget *keyFooter = createKeyFooter(keyLines);
    m_warning = createKeyFooterLine(*keyLines, QStringLiteral("createKeyNeverWarning"), StoneColor::textTertiary);
    m_failure = createKeyFooterLine(*keyLines, QStringLiteral("createKeyFailure"), StoneColor::error);
    // This text is fixed, so sync() only shows or hides the line, while the warning above gets its
    // text on each sync.
    m_failure->setText(CreateKeyFormModel::failedText);
    m_keySection->layout()->addWidget(keyFooter);

    // Each of these permissions has a section to itself, so that its explanation can stand as that
    // section's footer.
    m_memories = addToggle(*form->addSection({},
                               tr("Agents using the key can suggest new memories and changes to existing ones. You "
                                  "approve each suggestion in Quorell.")),
        tr("Can suggest memories"), QStringLiteral("createKeyMemories"), &CreateKeyFormModel::setMemoryProposals);
    m_tasks = addToggle(
        *form->addSection({},
            tr("Agents using the key can add tasks to this wyrle and change a task's status, stage, due "
               "date, and thread without asking you. A change to a task from GitHub or Linear is also "
               "made there when this wyrle's connection allows changes.")),
        tr("Agents can add and change tasks"), QStringLiteral("createKeyTasks"), &CreateKeyFormModel::setTaskWrites);
    m_assets =
        addToggle(*form->addSection({},
                      tr("Agents using the key can add drafts to this wyrle's Assets, edit drafts there, and send "
                         "them for review. In a shared wyrle they can also propose your assets in a thread you "
                         "share, for everyone there to approve. Agents can't approve them.")),
            tr("Agents can save and propose assets"), QStringLiteral("createKeyAssets"),
            &CreateKeyFormModel::setAssetWrites);

    // No footer text is passed here, because this section's footer changes with the model's state:
    // sync() fills the lines added below.
    m_messagesSection = form->addSection();
    m_messages = addToggle(*m_messagesSection, tr("Agents can message you"), QStringLiteral("createKeyMessages"),
        &CreateKeyFormModel::setPersonMessages);
    m_agent = new QComboBox;
    m_agent->setAccessibleName(tr("Also send answers to"));
    // The row is kept as well as the picker, so that sync() can hide the title together with it.
    m_agentRow = mcpValueRow(tr("Also send answers to"), m_agent, QStringLiteral("createKeyAgent"));
    m_messagesSection->addRow(m_agentRow);
    connect(m_agent, &QComboBox::activated, m_form,
        [this](int index) { m_form->setAgentId(m_agent->itemData(index).toString()); });
    QVBoxLayout *messageLines = nullptr;
    QWidget *messageFooter = createKeyFooter(messageLines);
    m_messagesFooter =
        createKeyFooterLine(*messageLines, QStringLiteral("createKeyMessagesFooter"), StoneColor::textTertiary);
    m_agentsFailed = createKeyFooterLine(*messageLines, QStringLiteral("createKeyAgentsFailed"), StoneColor::error);
    m_agentsFailed->setText(CreateKeyFormModel::agentsFailedText);
    m_messagesSection->layout()->addWidget(messageFooter);

    SettingsFormSection *tools = form->addSection(tr("Tool access"),
        tr("The key uses your accounts and MCP servers selected in this wyrle's Connections. GitHub, Linear, and "
           "Google Workspace reads run without asking. Google reads are limited to files authorized to Quorell, "
           "including through Google Picker, and cannot change them. Every supported change, and every MCP server "
           "tool, waits here until you approve it."));
    // The toggles are made from the enum's cases and stored by case in m_tools, so sync() reaches
    // them without a member for each one.
    for (const WorkspaceMCPToolAccess access : allCases<WorkspaceMCPToolAccess>()) {
        QCheckBox *toggle =
            mcpToggle(displayName(access), QStringLiteral("createKeyTool-") + QString(json::rawValue(access)));
        connect(toggle, &QCheckBox::toggled, m_form, [this, access](bool on) { m_form->setToolAccess(access, on); });
        m_tools.insert(access, toggle);
        tools->addRow(toggle);
    }

    QHBoxLayout *bar = addSheetButtonBar(*column, *this);
    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("createKeyCancel"));
    cancel->setAutoDefault(false);
    m_cancel = cancel;
    bar->addWidget(cancel);
    bar->addStretch(1);
    // The button is made without a parent; the bar's layout gives it one.
    m_create = std::make_unique<ConnectedAppPhaseButton>(
        ConnectedAppPhaseButton::make(tr("Create"), ConnectedAppPhaseButton::Look::bordered, nullptr));
    m_create->button->setObjectName(QStringLiteral("createKeyCreate"));
    bar->addWidget(m_create->button);
    // The form may sit inside a larger page, as it does in CreateKeyFlow, so the test is whether
    // the page on top contains this form. Cancel pops nothing when the form is in no sheet or
    // another page is on top.
    connect(cancel, &QPushButton::clicked, this, [self = QPointer(this)] {
        SettingsSheet *sheet = self ? SettingsSheet::containing(self) : nullptr;
        QWidget *top = sheet ? sheet->currentPage() : nullptr;
        if (top && top->isAncestorOf(self))
            sheet->pop();
    });
    connect(m_create->button, &QAbstractButton::clicked, m_form, &CreateKeyFormModel::create);

    connect(m_form, &CreateKeyFormModel::wyrlesChanged, this, &CreateKeyForm::fillWyrles);
    connect(m_form, &CreateKeyFormModel::changed, this, &CreateKeyForm::sync);
    // With a locked wyrle fillWyrles() returns before it reaches its own sync(), so the call after
    // it is what gives such a form its first state.
    fillWyrles();
    sync();
}

CreateKeyForm::~CreateKeyForm() = default;

QAbstractButton *CreateKeyForm::createButton() const
{
    return m_create->button;
}

// The setter is passed as a pointer to member, so one handler serves the different permissions.
// Unlike activated on a combo box, toggled also fires when code changes the box, which is why
// sync() has to block signals around setChecked().
QCheckBox *CreateKeyForm::addToggle(SettingsFormSection &section, const QString &title, const QString &name,
    void (CreateKeyFormModel::*set)(bool))
{
    QCheckBox *toggle = mcpToggle(title, name);
    connect(toggle, &QCheckBox::toggled, m_form, [this, set](bool on) { (m_form->*set)(on); });
    section.addRow(toggle);
    return toggle;
}

// Qt can send a show event more than once in a widget's life, for example when a minimised window
// is restored, so appeared() may be called repeatedly.
void CreateKeyForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_form->appeared();
}

void CreateKeyForm::fillWyrles()
{
    if (!m_wyrlePicker)
        return;
    // clear() and the first addItem() both move the current index, which would emit
    // currentIndexChanged for choices nobody made.
    const QSignalBlocker blocker(m_wyrlePicker);
    m_wyrlePicker->clear();
    for (const Wyrle &wyrle : m_form->wyrleChoices())
        m_wyrlePicker->addItem(wyrle.name, wyrle.id);
    // Refilling leaves the first wyrle current, whatever was chosen before; sync() selects the
    // model's choice again. The blocker inside sync() restores the blocked state it found, so
    // signals stay blocked until this function returns.
    sync();
}

// Writes the model's whole state on each call and keeps no record of what changed, so it can be
// run at any time after the widgets exist.
void CreateKeyForm::sync()
{
    const CreateKeyChoices &choices = m_form->choices();
    if (m_lockedWyrle)
        m_lockedWyrle->setText(m_form->lockedWyrleName());
    if (m_wyrlePicker) {
        const QSignalBlocker blocker(m_wyrlePicker);
        // A chosen wyrle the list does not hold shows no selection.
        m_wyrlePicker->setCurrentIndex(m_wyrlePicker->findData(choices.wyrleId));
    }
    // setText() moves the cursor to the end, so the field is written only when it differs. Typing
    // in the middle of a name calls setLabel(); if the model keeps the text as typed, the two are
    // equal here and the cursor stays put.
    if (m_name->text() != choices.label) {
        const QSignalBlocker blocker(m_name);
        m_name->setText(choices.label);
    }
    {
        const QSignalBlocker blocker(m_expiry);
        m_expiry->setCurrentIndex(m_expiry->findData(static_cast<int>(choices.lifetime)));
    }
    const std::optional<QString> warning = m_form->expiryWarning();
    m_warning->setText(warning.value_or(QString()));
    m_warning->setVisible(warning.has_value());
    m_failure->setVisible(m_form->failed());

    // Without the blocker, setChecked() on a box that changes would emit toggled and call the
    // model's setter from within the sync.
    for (const auto &[toggle, on] :
        {std::pair{m_memories, choices.enableMemoryProposals}, std::pair{m_tasks, choices.enableTaskWrites},
            std::pair{m_assets, choices.enableAssetWrites}, std::pair{m_messages, choices.enablePersonMessages}}) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on);
    }
    // Refilled when the agents differ from those last shown. The count covers the first call: an
    // empty list equals the empty m_agentsShown, yet the "No agent" item still has to be added.
    // From then on the count is at least 1.
    if (m_agentsShown != m_form->agents() || m_agent->count() == 0) {
        m_agentsShown = m_form->agents();
        const QSignalBlocker blocker(m_agent);
        m_agent->clear();
        m_agent->addItem(tr("No agent"), QString());
        for (const Role &agent : m_agentsShown)
            m_agent->addItem(agent.name, agent.id);
    }
    {
        const QSignalBlocker blocker(m_agent);
        // An agent the list does not hold gives -1, which max() turns into 0, the "No agent" item.
        // With two agents and the second one chosen, findData() gives 2, since "No agent" takes
        // index 0. The fallback changes the display only, not the model's agentId.
        m_agent->setCurrentIndex(std::max(0, m_agent->findData(choices.agentId)));
    }
    m_agentRow->setVisible(choices.enablePersonMessages);
    m_messagesFooter->setText(m_form->messagesFooter());
    // A failure to load agents matters only while messages are on, as the picker is hidden
    // otherwise.
    m_agentsFailed->setVisible(choices.enablePersonMessages && m_form->agentsFailed());
    for (auto it = m_tools.cbegin(); it != m_tools.cend(); ++it) {
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(choices.toolAccess.contains(it.key()));
    }
    // setEnabled() comes after setPhase(), so canCreate() has the last word on whether the button
    // can be pressed, in whatever phase.
    m_create->setPhase(m_form->createPhase());
    m_create->button->setEnabled(m_form->canCreate());
}

} // namespace quorell
