/*
 * Lets the user edit the model's plan draft and ask for a new plan from it. Typing goes to the
 * model through editPlan, and the model's changed signal brings draft, phase and enabled state
 * back through refresh, so the model stays the holder of the draft. The page doesn't own the model
 * and checks its guarded pointer before each use after construction.
 */
#include "ui/automations/AutomationDescribeAgainPage.h"

#include "ui/automations/AutomationRows.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "viewmodels/automations/ScheduledTaskDetailModel.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AutomationDescribeAgainPage::AutomationDescribeAgainPage(ScheduledTaskDetailModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
{
    setObjectName(QStringLiteral("AutomationDescribeAgainPage"));
    setWindowTitle(QStringLiteral("Describe It Again"));
    marksUncataloguedPush(*this);
    auto *form = new SettingsForm(this);
    SettingsFormSection *description =
        form->addSection({}, QStringLiteral("Describe what it should do; Quorell makes a new plan from it."));
    description->footerLabel()->setFont(appFootnote(this));
    m_editor = automationEditor(QStringLiteral("What it should do"), 120, description);
    m_editor->setObjectName(QStringLiteral("automation-replan-editor"));
    description->addRow(m_editor);
    SettingsFormSection *action = form->addSection();
    m_replan =
        ConnectedAppPhaseButton::make(QStringLiteral("Re-plan"), ConnectedAppPhaseButton::Look::bordered, action);
    m_replan.button->setObjectName(QStringLiteral("automation-replan"));
    action->addRow(m_replan.button);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(form);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_model)
            m_model->editPlan(m_editor->toPlainText());
    });
    connect(m_replan.button, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->tapCreatePlan();
    });
    connect(&model, &ScheduledTaskDetailModel::changed, this, &AutomationDescribeAgainPage::refresh);
    // changed tells only of later changes, so this first call fills in a draft the model already
    // holds.
    refresh();
}

void AutomationDescribeAgainPage::refresh()
{
    // The model is gone: the page keeps what it last showed.
    if (!m_model)
        return;
    syncAutomationEditor(*m_editor, m_model->planDraft());
    m_replan.setPhase(m_model->phase(ScheduledTaskDetailModel::Phase::plan));
    // After setPhase, so that canCreatePlan has the last word on whether the button can be
    // pressed.
    m_replan.button->setEnabled(m_model->canCreatePlan());
}

} // namespace quorell
