/*
 * Shows the state of one account in one of two forms, picked in rebuild(): a health chip with its
 * own view model for an account that runs locally, or a coloured dot with an optional label.
 * setAccount() stores the new account and rebuilds only if something that decides the look has
 * changed. A palette change goes through ink() alone, which recolours the dot and label in place.
 */
#include "ui/aiconnections/ProviderAccountStatus.h"

#include "ui/aiconnections/ProviderHealthChipView.h"
#include "ui/design/PlainToolTip.h"
#include "ui/design/StatusDot.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "viewmodels/aiconnections/ProviderAccountStatusText.h"
#include "viewmodels/aiconnections/ProviderHealthChipViewModel.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

// A neutral tone leaves the switch and takes the secondary colour at the end.
StoneColor statusDotColor(ProviderAccountStatusText::Tone tone)
{
    switch (tone) {
    case ProviderAccountStatusText::Tone::error:
        return StoneColor::error;
    case ProviderAccountStatusText::Tone::faint:
        return StoneColor::textTertiary;
    case ProviderAccountStatusText::Tone::neutral:
        break;
    }
    return StoneColor::textSecondary;
}

} // namespace

ProviderAccountStatus::ProviderAccountStatus(const ProviderAccount &account, bool compact, int finishedTests,
    const Services &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_account(account)
    , m_compact(compact)
    , m_finishedTests(finishedTests)
    , m_identity(chipIdentity(account, finishedTests))
{
    setObjectName(QStringLiteral("ProviderAccountStatus"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    rebuild();
}

ProviderAccountStatus::~ProviderAccountStatus() = default;

void ProviderAccountStatus::setAccount(const ProviderAccount &account, int finishedTests)
{
    const QStringList identity = chipIdentity(account, finishedTests);
    // Compared before the members are overwritten, or nothing would ever differ. runsLocally() is
    // checked on its own because it picks the branch in rebuild().
    const bool sameLook = identity == m_identity && account.needsKey == m_account.needsKey
        && account.runsLocally() == m_account.runsLocally();
    m_account = account;
    m_finishedTests = finishedTests;
    m_identity = identity;
    if (!sameLook)
        rebuild();
}

// An unset default model counts the same as an empty one. The test count makes a finished test a
// change by itself: going from 1 to 2 gives a new identity even if the account is the same.
QStringList ProviderAccountStatus::chipIdentity(const ProviderAccount &account, int finishedTests)
{
    return {account.id, account.configurationKey(), account.defaultModel.value_or(QString()), account.status,
        QString::number(finishedTests)};
}

void ProviderAccountStatus::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ink();
}

void ProviderAccountStatus::rebuild()
{
    QLayout *layout = this->layout();
    // takeAt() hands the item over to the caller, and deleting an item does not delete its widget,
    // so both are deleted here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The widgets these pointed to are gone. In the chip's branch they stay null, which is how
    // ink() knows there is nothing to colour.
    m_dot = nullptr;
    m_label = nullptr;
    if (m_account.runsLocally()) {
        auto model = std::make_shared<ProviderHealthChipViewModel>(
            ProviderHealthChipViewModel::Dependencies{.service = m_services.accounts,
                .localTransport = m_services.localTransport,
                .clock = m_services.clock},
            ProviderHealthChipViewModel::Inputs::of(m_account));
        layout->addWidget(new ProviderHealthChipView(std::move(model), m_compact, this));
        // Clears what an earlier dot may have left on this widget.
        setAccessibleName({});
        setToolTip({});
        return;
    }
    const QString label = ProviderAccountStatusText::statusLabel(m_account);
    // The invalid colour only fills the argument; ink() at the end of this method sets the real
    // one.
    m_dot = new StatusDot(QColor(), label, this);
    layout->addWidget(m_dot);
    if (!m_compact) {
        m_label = new QLabel(label, this);
        m_label->setObjectName(QStringLiteral("ProviderAccountStatusLabel"));
        m_label->setTextFormat(Qt::PlainText);
        layout->addWidget(m_label);
    }
    setAccessibleName(label);
    setToolTip(plainToolTip(label));
    ink();
}

void ProviderAccountStatus::ink()
{
    if (m_dot)
        m_dot->setColor(stoneColor(statusDotColor(ProviderAccountStatusText::dotTone(m_account)), *this));
    if (m_label) {
        inkWithStone(*m_label, StoneColor::textSecondary);
    }
}

} // namespace quorell
