/*
 * Builds the whole page once in the constructor and afterwards only refreshes it. The model's
 * change signal and each switch of colour scheme run follow(), which reads the full state from the
 * model again and writes it into the widgets. Clicks travel the other way, as calls on the model.
 * The folder rows are thrown away and made anew on each refresh, so nothing may hold on to a row.
 * The refusal box outlives refreshes and is tracked by m_refusal.
 */
#include "ui/settings/ThisMacSettingsPane.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/StatusDot.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/settings/ThisMacPaneModel.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// There is no default case, so a compiler that checks enum switches can point out an ink added
// later. A value outside the enum would reach Q_UNREACHABLE, which is undefined behaviour.
StoneColor thisMacStoneColor(ThisMacInk ink)
{
    switch (ink) {
    case ThisMacInk::secondary:
        return StoneColor::textSecondary;
    case ThisMacInk::tertiary:
        return StoneColor::textTertiary;
    case ThisMacInk::accent:
        return StoneColor::accent;
    case ThisMacInk::error:
        return StoneColor::error;
    }
    Q_UNREACHABLE();
}

void thisMacInkLabel(QLabel &label, ThisMacInk ink)
{
    setStoneRole(label, QPalette::WindowText, thisMacStoneColor(ink));
}

// Plain text keeps characters such as < or & in a caption from being read as markup. The wrap lets
// a long caption grow downwards instead of widening the form. The parent also decides the font, so
// it must not be null unless appFootnote can take that.
QLabel *thisMacCaption(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(appFootnote(parent));
    return label;
}

} // namespace

// The model is kept by reference and must outlive the pane. The chooser is moved in because it is
// called again on each press of the add button, long after the constructor has returned.
ThisMacSettingsPane::ThisMacSettingsPane(ThisMacPaneModel &model, const std::optional<QString> &notice,
    ChooseFolder chooseFolder, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_chooseFolder(std::move(chooseFolder))
{
    setObjectName(QStringLiteral("ThisMacSettingsPane"));
    auto *form = new SettingsForm(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // Tests that there is a notice, not that it has text: an engaged but empty string still adds
    // the section. Being added first, it stands above the switches.
    if (notice) {
        SettingsFormSection *noticeSection = form->addSection({}, *notice);
        noticeSection->footerLabel()->setObjectName(QStringLiteral("SettingsPaneNotice"));
    }

    SettingsFormSection *switches = form->addSection({},
        tr("Agents can run commands and use files in the folders below. Quorell stays in the system tray while this is on."));
    switches->footerLabel()->setFont(appFootnote(this));

    auto *agentRow = new QWidget;
    auto *agentLayout = new QVBoxLayout(agentRow);
    agentLayout->setContentsMargins(0, 0, 0, 0);
    agentLayout->setSpacing(2);
    m_agents = new QCheckBox(tr("Let agents work on this computer"), agentRow);
    m_agents->setObjectName(QStringLiteral("thisMac.agents"));
    // Its own width: a click beside the text is no click on the switch.
    agentLayout->addWidget(m_agents, 0, Qt::AlignLeft);
    auto *statusLine = new QHBoxLayout;
    statusLine->setSpacing(4);
    // The empty colour is only a start value, as follow() sets the real one before the constructor
    // ends. The dot is hidden from accessibility, which leaves the status text beside it to carry
    // the state.
    m_agentDot = new StatusDot(QColor(), QString(), agentRow);
    hideFromAccessibility(*m_agentDot);
    m_agentStatus = thisMacCaption(agentRow);
    m_agentStatus->setObjectName(QStringLiteral("thisMac.agentStatus"));
    statusLine->addWidget(m_agentDot, 0, Qt::AlignVCenter);
    statusLine->addWidget(m_agentStatus, 1);
    agentLayout->addLayout(statusLine);
    switches->addRow(agentRow);
    // clicked is not emitted by setChecked(), unlike toggled, so follow() cannot send the model's
    // own state back to it. The argument is the state after the click.
    connect(m_agents, &QCheckBox::clicked, this, [this](bool on) { m_model.setAgentsEnabled(on); });

    auto *loginRow = new QWidget;
    auto *loginLayout = new QVBoxLayout(loginRow);
    loginLayout->setContentsMargins(0, 0, 0, 0);
    loginLayout->setSpacing(2);
    m_login = new QCheckBox(tr("Open Quorell at login"), loginRow);
    m_login->setObjectName(QStringLiteral("thisMac.openAtLogin"));
    m_loginCaption = thisMacCaption(loginRow);
    m_loginCaption->setObjectName(QStringLiteral("thisMac.openAtLoginCaption"));
    loginLayout->addWidget(m_login, 0, Qt::AlignLeft);
    loginLayout->addWidget(m_loginCaption);
    switches->addRow(loginRow);
    connect(m_login, &QCheckBox::clicked, this, [this](bool on) { m_model.setOpensAtLogin(on); });

    m_folders = form->addSection(tr("Folders agents can use"),
        tr("Agents that run commands on this computer can use these folders in every wyrle. Claude uses a folder only "
           "where a wyrle's connection allows it, and never one that contains a credential location, such as your home "
           "folder. Inside them, agents' file tools can't open credential locations such as ~/.ssh, ~/.aws, ~/.hermes, "
           ".env files, or keys, and commands can't start in one."));
    m_folders->footerLabel()->setFont(appFootnote(this));
    auto *add = new QPushButton(tr("Add Folder…"));
    add->setObjectName(QStringLiteral("thisMac.addFolder"));
    m_folders->setHeaderAccessory(add);
    // The form gets this one holder as a row, and fillFolders() changes only what is inside it.
    // The layout installs itself on the holder through its parent argument, which is why it is not
    // stored.
    m_folderRows = new QWidget;
    new QVBoxLayout(m_folderRows);
    m_folderRows->layout()->setContentsMargins(0, 0, 0, 0);
    m_folders->addRow(m_folderRows);
    connect(add, &QPushButton::clicked, this, [this] {
        // The chooser may answer much later, when the pane is already gone. The guarded pointer is
        // then null and the path is dropped, instead of reaching m_model through a deleted pane.
        m_chooseFolder(this, [pane = QPointer<ThisMacSettingsPane>(this)](const QString &path) {
            if (pane)
                pane->m_model.addFolder(path);
        });
    });

    m_credentials = form->addSection(tr("Credentials for provider Detect"),
        tr("Quorell reads provider credentials from these when you use Detect. They aren't among the folders agents can use."));
    m_credentials->footerLabel()->setFont(appFootnote(this));
    m_credentialRows = new QWidget;
    new QVBoxLayout(m_credentialRows);
    m_credentialRows->layout()->setContentsMargins(0, 0, 0, 0);
    m_credentials->addRow(m_credentialRows);

    // Connected and run last, because follow() uses nearly every widget made above. The colour
    // scheme needs a full refresh too: the dot's colour and the row icons are computed values that
    // would keep the old scheme's shade.
    connect(&m_model, &ThisMacPaneModel::changed, this, &ThisMacSettingsPane::follow);
    followColorScheme(*this, [this](ColorScheme) { follow(); });
    follow();
}

// Can run at any time and any number of times, since it takes nothing from the widgets' earlier
// state except whether a refusal box is open.
void ThisMacSettingsPane::follow()
{
    {
        // The inner block ends the blocker right after setChecked(), so the check box emits
        // signals again for the rest of the method.
        const QSignalBlocker blocker(m_agents);
        m_agents->setChecked(m_model.agentsEnabled());
    }
    const LocalAgentStatusLine line = m_model.agentStatusLine();
    m_agentStatus->setText(line.text);
    thisMacInkLabel(*m_agentStatus, line.ink);
    m_agentDot->setColor(stoneColor(thisMacStoneColor(line.dot), *this));

    {
        const QSignalBlocker blocker(m_login);
        m_login->setChecked(m_model.opensAtLogin());
    }
    // With no caption the label is hidden and keeps its old text, which is replaced before it is
    // next shown.
    const std::optional<LoginItemCaption> caption = m_model.loginCaption();
    m_loginCaption->setVisible(caption.has_value());
    if (caption) {
        m_loginCaption->setText(caption->text);
        thisMacInkLabel(*m_loginCaption, caption->ink);
    }

    fillFolders(*m_folderRows, false);
    fillFolders(*m_credentialRows, true);
    // The whole section goes when there are no credential folders, heading and footer included.
    // The section for agents' folders always stays, as its heading holds the button that adds the
    // first one.
    m_credentials->setVisible(!m_model.credentialFolders().isEmpty());
    // The model may change again while the box is open and the refused path is still set. Without
    // the second test each such change would put another box on top.
    if (m_model.refusedFolderPath() && !m_refusal)
        showRefusal();
}

void ThisMacSettingsPane::fillFolders(QWidget &rows, bool credentials)
{
    const QList<FileAccessManager::AllowedFolder> &folders =
        credentials ? m_model.credentialFolders() : m_model.allowedFolders();
    // The old rows are deleted at once and leave the layout as they go. Only direct children are
    // listed, because a row deletes its own labels and button: a recursive search would also
    // return those, and they would be deleted a second time.
    qDeleteAll(rows.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    for (const FileAccessManager::AllowedFolder &folder : folders) {
        auto *row = new QWidget(&rows);
        // Named by the real path while the label shows displayPath(). The prefix keeps a folder
        // that is in both lists apart: /data gives thisMac.folder:/data and
        // thisMac.credential:/data.
        row->setObjectName((credentials ? QStringLiteral("thisMac.credential:") : QStringLiteral("thisMac.folder:"))
            + folder.path);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(12);
        auto *icon = new QLabel(row);
        hideFromAccessibility(*icon);
        icon->setPixmap(
            symbolIcon(credentials ? u"key" : u"folder", stoneColor(StoneColor::textSecondary, *this)).pixmap(16, 16));
        line->addWidget(icon);
        auto *path = new QLabel(folder.displayPath(), row);
        path->setTextFormat(Qt::PlainText);
        line->addWidget(path, 1);
        // The path makes each button's name distinct, while the tooltip is the same short word on
        // every row.
        const QString name = credentials ? tr("Remove Detect access to %1").arg(folder.displayPath())
                                         : tr("Remove %1").arg(folder.displayPath());
        auto *remove = new PlainSymbolButton(QStringLiteral("minus.circle"), 16, StoneColor::textSecondary, name, row);
        remove->setObjectName(QStringLiteral("thisMac.remove"));
        remove->setToolTip(tr("Remove"));
        line->addWidget(remove);
        // The id is copied, as neither the row nor the list entry can be relied on when the call
        // runs. Removing at once could delete this button inside its own clicked signal. With the
        // pane as context, a queued call is dropped if the pane is destroyed first.
        connect(remove, &QToolButton::clicked, this, [this, id = folder.id, credentials] {
            // Later: the rows are made anew by the change this causes.
            QMetaObject::invokeMethod(
                this,
                [this, id, credentials] {
                    credentials ? m_model.removeCredentialFolder(id) : m_model.removeAllowedFolder(id);
                },
                Qt::QueuedConnection);
        });
        rows.layout()->addWidget(row);
        // A child made after its parent came on screen is not shown along with it, so the row is
        // shown here in the same pass.
        row->show();
    }
    // No placeholder for an empty list: the box goes with its rows.
    rows.setVisible(!folders.isEmpty());
}

void ThisMacSettingsPane::showRefusal()
{
    // The message is read from the model once, here, and a later change does not alter an open
    // box.
    m_refusal = new QMessageBox(QMessageBox::NoIcon, tr("Agents can't use this folder"), m_model.refusalMessage(),
        QMessageBox::Ok, this);
    m_refusal->setObjectName(QStringLiteral("thisMac.refusal"));
    m_refusal->setTextFormat(Qt::PlainText);
    // The box deletes itself after closing, so m_refusal would dangle if the finished handler did
    // not clear it.
    m_refusal->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_refusal, &QMessageBox::finished, this, [this] {
        // Cleared before the model is told: if dismissing makes the model signal a change,
        // follow() then already sees that no box is open and can show a further refusal.
        m_refusal = nullptr;
        m_model.dismissRefusal();
    });
    // open() returns at once and blocks only the parent window, so follow() is not held up inside
    // a nested event loop.
    m_refusal->open();
}

// Returns before anything is chosen, so the callback is moved into the connection, which lives as
// long as the dialog.
void ThisMacSettingsPane::chooseFolderInDialog(QWidget *parent, std::function<void(const QString &path)> onChosen)
{
    auto *dialog = new QFileDialog(parent, tr("Grant Folder Access"), QDir::homePath());
    dialog->setObjectName(QStringLiteral("thisMac.folderChooser"));
    dialog->setFileMode(QFileDialog::Directory);
    // This option has an effect only in Directory mode, set just above.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    dialog->setLabelText(QFileDialog::Accept, tr("Allow"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // fileSelected comes only when the dialog is accepted. On cancel the dialog closes and deletes
    // itself, and the callback goes with it uncalled.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
        [onChosen = std::move(onChosen)](const QString &path) { onChosen(path); });
    dialog->open();
}

} // namespace quorell
