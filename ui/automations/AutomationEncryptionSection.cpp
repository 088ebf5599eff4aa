/*
 * Shows an automation's encryption status, with a link to what it can use and the two actions on
 * its authorization. refresh works the status out from the model's detail and touches the rows
 * only when it differs from the one shown, while phase and busy state are set on each call. The
 * constructor calls it once and doesn't connect it to the model, so it must be called again after
 * the model changes. openHoldings puts up a page with a model of its own, which refresh then keeps
 * current.
 */
#include "ui/automations/AutomationEncryptionSection.h"

#include "models/tasks/ScheduledTaskDetail.h"
#include "ui/automations/AutomationRows.h"
#include "ui/connectedapps/GrantHoldingsView.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/StatusDot.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "viewmodels/automations/ScheduledTaskDetailModel.h"
#include "viewmodels/connectedapps/GrantHoldingsModel.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Empty both while there is no detail and when the automation has no holds.
std::optional<GrantHoldings> automationHoldsOf(const ScheduledTaskDetailModel &model)
{
    return model.detail() ? model.detail()->automation.holds : std::nullopt;
}

} // namespace

AutomationEncryptionSection::AutomationEncryptionSection(ScheduledTaskDetailModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_section = new SettingsFormSection(QStringLiteral("Encryption"), {}, this);
    m_section->setObjectName(QStringLiteral("automation-encryption"));
    m_section->footerLabel()->setFont(appFootnote(this));
    m_section->footerLabel()->setObjectName(QStringLiteral("automation-encryption-footer"));
    column->addWidget(m_section);

    auto *statusRow = new QWidget(m_section);
    auto *statusLine = new QHBoxLayout(statusRow);
    statusLine->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Status"), statusRow);
    statusLine->addWidget(title);
    statusLine->addStretch(1);
    // Keeps the dot's place in the line fixed while refresh swaps the dot inside it.
    m_dotSlot = new QWidget(statusRow);
    m_dotSlot->setFixedSize(StatusDot::diameter, StatusDot::diameter);
    statusLine->addWidget(m_dotSlot);
    // Tops the layout's own spacing up to 8: with a spacing of 6 it adds 2.
    statusLine->addSpacing(8 - statusLine->spacing());
    m_status = new QLabel(statusRow);
    m_status->setObjectName(QStringLiteral("automation-encryption-status"));
    m_status->setTextFormat(Qt::PlainText);
    statusLine->addWidget(m_status);
    m_section->addRow(statusRow);

    m_holdings = automationLinkRow(QStringLiteral("What it can use"), {}, m_section);
    m_holdings->setObjectName(QStringLiteral("automation-what-it-can-use"));
    m_section->addRow(m_holdings);
    m_reauthorize = ConnectedAppPhaseButton::make(QStringLiteral("Re-authorize"),
        ConnectedAppPhaseButton::Look::bordered, m_section);
    m_reauthorize.button->setObjectName(QStringLiteral("automation-reauthorize"));
    m_section->addRow(m_reauthorize.button);
    m_revoke = new DestructiveButton(QStringLiteral("Revoke Authorization"), 6, m_section);
    m_revoke->setObjectName(QStringLiteral("automation-revoke"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise set off the revoke.
    m_revoke->setAutoDefault(false);
    m_section->addRow(m_revoke);

    connect(m_holdings, &QAbstractButton::clicked, this, &AutomationEncryptionSection::openHoldings);
    connect(m_reauthorize.button, &QAbstractButton::clicked, this, [this] { m_model.tapReauthorize(); });
    connect(m_revoke, &QAbstractButton::clicked, this, [this] { m_model.tapRevoke(); });
    refresh();
}

void AutomationEncryptionSection::refresh()
{
    const std::optional<ScheduledTaskDetail> &detail = m_model.detail();
    const AutomationInfo info = detail ? detail->automation : AutomationInfo{.status = QStringLiteral("none")};
    const AutomationEncryptionStatus status = automationEncryptionStatus(info, QTimeZone::systemTimeZone(), QLocale());
    if (status != m_shown) {
        m_shown = status;
        m_section->setFooter(status.footer);
        m_status->setText(status.label);
        // The dot takes its colour and label when made, so a new status gets a new dot.
        // deleteLater waits for the event loop; hidden now, the old one doesn't show under the
        // new.
        if (m_dot) {
            m_dot->hide();
            m_dot->deleteLater();
        }
        const StoneColor ink = status.dotInk == AutomationEncryptionStatus::DotInk::secondary
            ? StoneColor::textSecondary
            : StoneColor::textTertiary;
        m_dot = new StatusDot(stoneColor(ink, *m_dotSlot), status.label, m_dotSlot);
        // A child added to a parent already on screen stays hidden until shown.
        m_dot->show();
        m_holdings->setVisible(status.showsHoldings);
        m_reauthorize.button->setVisible(status.showsActions);
        m_revoke->setVisible(status.showsActions);
    }
    // Outside the check above, since the model can become busy or idle with the status unchanged.
    const bool busy = m_model.isBusy();
    m_reauthorize.setPhase(m_model.phase(ScheduledTaskDetailModel::Phase::reauthorize));
    m_reauthorize.button->setEnabled(!busy);
    m_revoke->setEnabled(!busy);
    if (m_holdingsModel) {
        m_holdingsModel->setHolds(automationHoldsOf(m_model));
        m_holdingsModel->setBusy(busy);
    }
}

void AutomationEncryptionSection::openHoldings()
{
    SettingsSheet *sheet = SettingsSheet::containing(this);
    // Without a sheet there is nowhere to push the page, so nothing is made.
    if (!sheet)
        return;
    // The callback holds a guarded pointer, not a reference: the page goes to the sheet, not to
    // this section, and may call after the model is gone.
    auto *holdings = new GrantHoldingsModel(automationHoldsOf(m_model), automationHoldingsFooter(), m_model.isBusy(),
        [model = QPointer(&m_model)](GrantItemKind kind, GrantItem item, bool addBack) {
            return ScheduledTaskDetailModel::changeHoldingWhileAlive(model, kind, std::move(item), addBack);
        });
    m_holdingsModel = holdings;
    auto *page = new GrantHoldingsView(holdings);
    marksUncataloguedPush(*page);
    sheet->push(page);
}

} // namespace quorell
