/*
 * Builds two alternative form sections over one ScheduledTaskDetailModel and shows one of them at
 * a time, depending on whether the loaded detail carries an execution spec. Typing and clicks go
 * straight to the model, and refresh() brings drafts, phases and enabled states back from it. The
 * section does not listen to the model itself, so its owner has to call refresh() after a change.
 * Sub-pages are pushed onto the enclosing SettingsSheet, and without one the links do nothing.
 */
#include "ui/automations/AutomationObjectiveSection.h"

#include "ui/automations/AutomationDescribeAgainPage.h"
#include "ui/automations/AutomationPlanView.h"
#include "ui/automations/AutomationRows.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/automations/ScheduledTaskDetailModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AutomationObjectiveSection::AutomationObjectiveSection(ScheduledTaskDetailModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(SettingsForm::sectionSpacing);

    // Both sections are built once and kept for the life of the widget; refresh() only switches
    // their visibility, so a plan that appears after a reload needs no new widgets.
    m_withPlan = new SettingsFormSection(QStringLiteral("What it does"), {}, this);
    m_withPlan->setObjectName(QStringLiteral("automation-what-it-does"));
    m_objective = automationEditor(QStringLiteral("What it does"), 72, m_withPlan);
    m_objective->setObjectName(QStringLiteral("automation-objective"));
    m_withPlan->addRow(m_objective);
    m_save = ConnectedAppPhaseButton::make(QStringLiteral("Save"), ConnectedAppPhaseButton::Look::bordered, m_withPlan);
    m_save.button->setObjectName(QStringLiteral("automation-save"));
    m_withPlan->addRow(m_save.button);
    m_plannedTools = automationLinkRow(QStringLiteral("Planned tools"), QStringLiteral("0"), m_withPlan);
    m_plannedTools->setObjectName(QStringLiteral("automation-planned-tools"));
    m_withPlan->addRow(m_plannedTools);
    QPushButton *describe = automationLinkRow(QStringLiteral("Describe it again"), {}, m_withPlan);
    describe->setObjectName(QStringLiteral("automation-describe-again"));
    m_withPlan->addRow(describe);
    column->addWidget(m_withPlan);

    m_withoutPlan = new SettingsFormSection(QStringLiteral("What it does"),
        QStringLiteral("This automation runs from its original prompt and has no encrypted plan yet. Describe what it "
                       "should do to create one."),
        this);
    m_withoutPlan->setObjectName(QStringLiteral("automation-no-plan"));
    m_withoutPlan->footerLabel()->setFont(appFootnote(this));
    m_firstPlan = automationEditor(QStringLiteral("What it should do"), 72, m_withoutPlan);
    m_firstPlan->setObjectName(QStringLiteral("automation-first-plan"));
    m_withoutPlan->addRow(m_firstPlan);
    m_createPlan = ConnectedAppPhaseButton::make(QStringLiteral("Create Plan"), ConnectedAppPhaseButton::Look::bordered,
        m_withoutPlan);
    m_createPlan.button->setObjectName(QStringLiteral("automation-create-plan"));
    m_withoutPlan->addRow(m_createPlan.button);
    column->addWidget(m_withoutPlan);

    // Each keystroke updates the draft in the model. The way back goes through
    // syncAutomationEditor, which blocks the editor's signals, so a draft filled in by refresh()
    // does not return here as an edit.
    connect(m_objective, &QPlainTextEdit::textChanged, this,
        [this] { m_model.editObjective(m_objective->toPlainText()); });
    connect(m_firstPlan, &QPlainTextEdit::textChanged, this, [this] { m_model.editPlan(m_firstPlan->toPlainText()); });
    connect(m_save.button, &QAbstractButton::clicked, this, [this] { m_model.tapSave(); });
    connect(m_createPlan.button, &QAbstractButton::clicked, this, [this] { m_model.tapCreatePlan(); });
    connect(m_plannedTools, &QAbstractButton::clicked, this, &AutomationObjectiveSection::openPlan);
    connect(describe, &QAbstractButton::clicked, this, &AutomationObjectiveSection::openDescribeAgain);
    // Runs last because it touches the widgets of both sections; it also settles which of the two
    // is visible before the owner's first call.
    refresh();
}

void AutomationObjectiveSection::refresh()
{
    using Phase = ScheduledTaskDetailModel::Phase;
    const std::optional<ScheduledTaskDetail> &detail = m_model.detail();
    // A detail that has not loaded yet counts as having no plan. Only the visible section is
    // synced below; the hidden one keeps its old text until its turn comes.
    const bool hasPlan = detail && detail->executionSpec;
    m_withPlan->setVisible(hasPlan);
    m_withoutPlan->setVisible(!hasPlan);
    if (hasPlan) {
        syncAutomationEditor(*m_objective, m_model.objectiveDraft());
        m_save.setPhase(m_model.phase(Phase::save));
        m_save.button->setEnabled(m_model.canSaveObjective());
        const ExecutionSpecDTO &spec = *detail->executionSpec;
        // The link is offered only when AutomationPlanView would have a section to show. A plan
        // without tools but with captured context still qualifies, and its link then reads "0  ›".
        const bool showsPlan =
            !spec.toolPlan.isEmpty() || (spec.supportingContext && !spec.supportingContext->isEmpty());
        m_plannedTools->setVisible(showsPlan);
        // The label is found by the object name automationLinkRow gives it, so the two names must
        // stay equal or the count stays at its first "0". Three steps give "3  ›", the same form
        // automationLinkRow builds.
        if (auto *value = m_plannedTools->findChild<QLabel *>(QStringLiteral("automation-link-value")))
            value->setText(QString::number(spec.toolPlan.size()) + QStringLiteral("  ›"));
    } else {
        syncAutomationEditor(*m_firstPlan, m_model.planDraft());
        m_createPlan.setPhase(m_model.phase(Phase::plan));
        m_createPlan.button->setEnabled(m_model.canCreatePlan());
    }
}

// Shows the spec as it is at the click. The page copies its texts into labels and keeps no link to
// the model, so a later reload does not alter an open plan page.
void AutomationObjectiveSection::openPlan()
{
    // Looked up on each click, since the section may be placed into its sheet after construction.
    SettingsSheet *sheet = SettingsSheet::containing(this);
    const std::optional<ScheduledTaskDetail> &detail = m_model.detail();
    if (sheet && detail && detail->executionSpec)
        sheet->push(new AutomationPlanView(*detail->executionSpec));
}

void AutomationObjectiveSection::openDescribeAgain()
{
    if (SettingsSheet *sheet = SettingsSheet::containing(this))
        sheet->push(new AutomationDescribeAgainPage(m_model));
}

} // namespace quorell
