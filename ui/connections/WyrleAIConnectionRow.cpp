/*
 * Draws one AI connection as a row and passes clicks on it to the callbacks in Actions. The
 * constructor builds the widgets once and ends in update(), which writes the name, subtitle,
 * switch and buttons from then on. A click on the switch goes through toggled(), which puts the
 * stored value back and then either asks first or calls setOn; the switch moves when a later
 * update() brings the new value. The turn-off question and the Claude tools sheet are remembered
 * while they exist, so a second click does not open another.
 */
#include "ui/connections/WyrleAIConnectionRow.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ProviderLogoBadge.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/text/PlainMessageBoxText.h"
#include "viewmodels/connections/ConnectionUsageTexts.h"
#include "viewmodels/connections/WyrleConnectionsTexts.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace quorell {

namespace {

constexpr int aiConnectionRowButtonRadius = 7;
constexpr int aiConnectionRowMinimumHeight = 44;
// The 28 given to the logo badge plus the 12 of spacing after it: in a compact row the key button
// starts under the name, not under the logo.
constexpr int aiConnectionRowCompactIndent = 40;

} // namespace

WyrleAIConnectionRow::WyrleAIConnectionRow(QString wyrleName, const WyrleProviderAccount &account, Actions actions,
    QWidget *parent)
    : QWidget(parent)
    , m_wyrleName(std::move(wyrleName))
    , m_actions(std::move(actions))
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_keyHolder(new QWidget)
    , m_identity(new QWidget)
    , m_name(new QLabel)
    , m_subtitle(new QLabel)
    , m_foldersButton(new SecondaryButton(QStringLiteral("Folders and Permissions…"), aiConnectionRowButtonRadius))
    , m_toggle(new QCheckBox)
    , m_keyButton(new SecondaryButton(QString(), aiConnectionRowButtonRadius))
{
    setObjectName(QStringLiteral("wyrleAIConnectionRow-") + account.id);
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(12);

    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(appBody(this));
    m_subtitle->setObjectName(QStringLiteral("wyrleAIConnectionSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(appFootnote(this));
    m_subtitle->setWordWrap(true);
    // Two lines at most.
    m_subtitle->setMaximumHeight(2 * m_subtitle->fontMetrics().lineSpacing() + 2);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_name);
    lines->addWidget(m_subtitle);
    auto *identity = new QHBoxLayout(m_identity);
    identity->setContentsMargins(0, 0, 0, 0);
    identity->setSpacing(12);
    identity->addWidget(new ProviderLogoBadge(ProviderLogoBadge::assetName(account.provider), 28), 0, Qt::AlignVCenter);
    identity->addLayout(lines, 1);
    // The switch carries the same name and subtitle as its accessible name and description, so a
    // screen reader would otherwise meet them twice.
    hideFromAccessibility(*m_identity);

    m_foldersButton->setObjectName(QStringLiteral("wyrleAIConnectionFolders"));
    m_toggle->setObjectName(QStringLiteral("wyrleAIConnectionToggle"));
    m_keyButton->setObjectName(QStringLiteral("wyrleAIConnectionKey"));

    auto *main = new QWidget;
    main->setMinimumHeight(aiConnectionRowMinimumHeight);
    auto *mainLine = new QHBoxLayout(main);
    mainLine->setContentsMargins(0, 0, 0, 0);
    mainLine->setSpacing(12);
    mainLine->addWidget(m_identity, 1);
    mainLine->addSpacing(12);
    mainLine->addWidget(m_foldersButton, 0, Qt::AlignVCenter);
    mainLine->addWidget(m_toggle, 0, Qt::AlignVCenter);
    auto *key = new QHBoxLayout(m_keyHolder);
    key->setContentsMargins(0, 0, 0, 0);
    key->addWidget(m_keyButton);
    key->addStretch(0);
    m_layout->addWidget(main, 1);
    m_layout->addWidget(m_keyHolder, 0, Qt::AlignVCenter);

    connect(m_toggle, &QCheckBox::clicked, this, &WyrleAIConnectionRow::toggled);
    connect(m_keyButton, &QPushButton::clicked, this, [this] {
        if (m_actions.replaceKey)
            m_actions.replaceKey();
    });
    connect(m_foldersButton, &QPushButton::clicked, this, &WyrleAIConnectionRow::openClaudeTools);
    // Runs last because it writes to the widgets made above. Until the page calls update() itself,
    // the row has no tools allowance and counts as not changing.
    update(account, std::nullopt, false);
}

void WyrleAIConnectionRow::update(const WyrleProviderAccount &account,
    const std::optional<ClaudeToolsAllowance> &claudeTools, bool isChanging)
{
    m_account = account;
    const AIConnectionSubtitle subtitle = aiConnectionSubtitle(account, claudeTools);
    // Set before inkSubtitle(), which picks the colour from it, and before the key button's
    // visibility is decided below.
    m_problem = subtitle.isProblem;
    m_name->setText(account.displayName);
    m_subtitle->setText(subtitle.text);
    inkSubtitle();
    {
        // The row listens to clicked, which setChecked does not emit. The blocker also keeps
        // toggled from anyone who took the box through toggle().
        const QSignalBlocker blocker(m_toggle);
        m_toggle->setChecked(account.on);
    }
    m_toggle->setEnabled(!isChanging);
    m_toggle->setAccessibleName(account.displayName);
    m_toggle->setAccessibleDescription(subtitle.text);
    // Both conditions count: a Claude agent connection that is switched off has no folders button.
    m_foldersButton->setVisible(account.on && isClaudeAgentProvider(account.provider));
    m_foldersButton->setAccessibleName(QStringLiteral("Folders and permissions for ") + account.displayName);
    m_keyHolder->setVisible(m_problem);
    m_keyButton->setText(aiConnectionKeyButtonText(account));
    m_keyButton->setAccessibleName(aiConnectionKeyButtonAccessibleName(account));
}

QMessageBox *WyrleAIConnectionRow::turnOffConfirmation() const
{
    return m_confirmation;
}

QDialog *WyrleAIConnectionRow::claudeToolsSheet() const
{
    return m_claudeTools;
}

void WyrleAIConnectionRow::setCompact(bool compact)
{
    m_compact = compact;
    m_layout->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(compact ? 8 : 12);
    m_keyHolder->layout()->setContentsMargins(compact ? aiConnectionRowCompactIndent : 0, 0, 0, 0);
    m_layout->setAlignment(m_keyHolder, compact ? Qt::AlignLeft : Qt::AlignVCenter);
    // The row's height changes with its arrangement: the list around it lays out again.
    m_layout->invalidate();
    updateGeometry();
}

void WyrleAIConnectionRow::toggled(bool on)
{
    // The switch keeps the stored value; the page's next publish moves it.
    {
        // The click has already flipped the box. With a stored value of on, a click arrives as on
        // == false; the box is checked again here, and on still holds what was asked for.
        const QSignalBlocker blocker(m_toggle);
        m_toggle->setChecked(m_account.on);
    }
    // Turning on needs no question, nor does turning off a connection without agents.
    if (!on && !m_account.agents.isEmpty()) {
        confirmTurnOff();
        return;
    }
    // Calling an empty std::function throws, so each action is tested before it is called.
    if (m_actions.setOn)
        m_actions.setOn(on);
}

void WyrleAIConnectionRow::confirmTurnOff()
{
    if (m_confirmation)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("wyrleAIConnectionTurnOff"));
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setText(aiConnectionTurnOffTitle(m_account, m_wyrleName));
    setPlainInformativeText(*box, turnOffWarning(m_account));
    QPushButton *turnOff = box->addButton(QStringLiteral("Turn Off"), QMessageBox::DestructiveRole);
    turnOff->setObjectName(QStringLiteral("wyrleAIConnectionTurnOffConfirm"));
    // Cancel is the default button, so pressing Return leaves the connection on.
    box->setDefaultButton(box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
    connect(box, &QDialog::finished, this, [this, box, turnOff] {
        box->deleteLater();
        // finished comes however the box was closed; only the Turn Off button leads to a change.
        if (box->clickedButton() == turnOff && m_actions.setOn)
            m_actions.setOn(false);
    });
    m_confirmation = box;
    // open() returns at once, and the answer arrives through finished above.
    box->open();
}

void WyrleAIConnectionRow::openClaudeTools()
{
    // An open sheet blocks a second one. Once it is destroyed the QPointer is null again and the
    // button works anew.
    if (m_claudeTools || !m_actions.openClaudeTools)
        return;
    m_claudeTools = m_actions.openClaudeTools(*this);
}

void WyrleAIConnectionRow::inkSubtitle()
{
    inkWithStone(*m_subtitle, m_problem ? StoneColor::error : StoneColor::textSecondary);
}

} // namespace quorell
