/*
 * Puts a tab picker and two groups of sections in one form and shows one group at a time. The
 * model owns the choice: a pick is passed to it, and its change signal brings the view round
 * through showTab(). The footer under the picker follows the usage model separately.
 */
#include "ui/settings/UsageSettingsView.h"

#include "ui/settings/BudgetSections.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/UsageTabSections.h"
#include "ui/workspace/SegmentedPicker.h"
#include "viewmodels/settings/UsageSettingsModel.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// These tie the picker's segments to the pick handler and to showTab(), so all three must use the
// same constants.
const QString usageTabValue = QStringLiteral("usage");
const QString budgetsTabValue = QStringLiteral("budgets");

} // namespace

// The relay's argument uses m_model, so m_model must stay declared before m_showingRelay: members
// are initialised in declaration order.
UsageSettingsView::UsageSettingsView(UsageSettingsModel *model, const QTimeZone &zone, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("UsageSettingsView"));
    m_model->setParent(this);
    auto *form = new SettingsForm(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    m_pickerSection = form->addSection();
    m_picker = new SegmentedPicker(tr("View"), {{tr("Usage"), usageTabValue}, {tr("Budgets"), budgetsTabValue}},
        m_pickerSection);
    m_pickerSection->addRow(m_picker);
    m_usage = new UsageTabSections(m_model->usage(), zone);
    form->addPart(m_usage);
    m_budgets = new BudgetSections(m_model->budgets());
    form->addPart(m_budgets);

    connect(m_picker, &SegmentedPicker::picked, this, [this](const QString &value) {
        // Any value other than the budgets one selects usage.
        m_model->selectTab(value == budgetsTabValue ? UsageSettingsModel::Tab::budgets
                                                    : UsageSettingsModel::Tab::usage);
    });
    connect(m_model, &UsageSettingsModel::changed, this, &UsageSettingsView::showTab);
    connect(&m_model->usage(), &UsageViewModel::changed, this, [this](UsageViewModel::Field field) {
        if (field == UsageViewModel::Field::lastUpdated || field == UsageViewModel::Field::nextResetDate)
            updateFooter();
    });
    // No signal has arrived yet, so the first state is set by hand.
    showTab();
    updateFooter();
}

void UsageSettingsView::showTab()
{
    const bool budgets = m_model->selectedTab() == UsageSettingsModel::Tab::budgets;
    m_picker->setValue(budgets ? budgetsTabValue : usageTabValue);
    m_usage->setVisible(!budgets);
    m_budgets->setVisible(budgets);
}

void UsageSettingsView::updateFooter()
{
    const UsageViewModel &usage = m_model->usage();
    // Without a time of reading there is no footer at all, even if a reset date is known.
    if (!usage.lastUpdated()) {
        m_pickerSection->setFooter({});
        return;
    }
    // Joined as it reads: no part of it is looked up for a translation.
    QString footer = QStringLiteral("Updated ") + usage.lastUpdatedText();
    if (usage.nextResetDate())
        footer += QStringLiteral(" · Resets ") + usage.nextResetText();
    m_pickerSection->setFooter(footer);
}

} // namespace quorell
