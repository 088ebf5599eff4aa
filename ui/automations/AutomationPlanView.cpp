/*
 * Turns an execution spec into a read-only page once, in the constructor: it adds a section of
 * tool steps and a section of captured context, skipping either one that would be empty. Nothing
 * of the spec is kept afterwards, so the caller's object need not outlive the call.
 */
#include "ui/automations/AutomationPlanView.h"

#include "models/tasks/ExecutionSpec.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AutomationPlanView::AutomationPlanView(const ExecutionSpecDTO &spec, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AutomationPlanView"));
    setWindowTitle(QStringLiteral("Plan"));
    marksUncataloguedPush(*this);
    auto *form = new SettingsForm(this);
    if (!spec.toolPlan.isEmpty()) {
        SettingsFormSection *tools = form->addSection(QStringLiteral("Planned tools"));
        tools->setObjectName(QStringLiteral("automation-plan-tools"));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font brings its own size. QFontInfo gives the body font's resolved
        // pixel size even when that font was set in points, where QFont::pixelSize() would return
        // -1.
        mono.setPixelSize(QFontInfo(appBody(this)).pixelSize());
        for (const ToolPlanStep &step : spec.toolPlan) {
            auto *row = new QWidget(tools);
            // The step's id makes each row findable by name.
            row->setObjectName(QStringLiteral("automation-plan-step:") + step.id());
            auto *column = new QVBoxLayout(row);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(4);
            auto *tool = new QLabel(step.tool, row);
            // Keeps QLabel from detecting markup, so a tool name with angle brackets appears as
            // written.
            tool->setTextFormat(Qt::PlainText);
            tool->setFont(mono);
            column->addWidget(tool);
            // A missing note and an empty one are treated alike: no label, and so no blank line
            // under the tool.
            if (step.note && !step.note->isEmpty()) {
                QLabel *note = timelineRowLabel(appFootnote(this), StoneColor::textTertiary, row);
                note->setText(*step.note);
                column->addWidget(note);
            }
            tools->addRow(row);
        }
    }
    if (spec.supportingContext && !spec.supportingContext->isEmpty()) {
        SettingsFormSection *context = form->addSection(QStringLiteral("Captured context"));
        context->setObjectName(QStringLiteral("automation-plan-context"));
        QLabel *text = timelineRowLabel(appFootnote(this), StoneColor::textTertiary, context);
        text->setText(*spec.supportingContext);
        context->addRow(text);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(form);
}

} // namespace quorell
