#include "ui/tasks/LeadAgentChoices.h"

#include "ui/text/PlainMenuText.h"
#include "viewmodels/tasks/LeadAgentChoices.h"
#include "viewmodels/tasks/TaskLead.h"

#include <QtWidgets/QMenu>

#include <utility>

namespace quorell {

namespace {

// The submenu shows the lead as it is when it opens, not when the menu was made.
QMenu *addLeadAgentSubmenu(QMenu &menu, const QString &title, const TaskLead &lead,
    std::function<void(const Role &)> onChoose)
{
    QMenu *submenu = menu.addMenu(title);
    QObject::connect(submenu, &QMenu::aboutToShow, submenu,
        [submenu, lead, onChoose = std::move(onChoose)] { fillLeadAgentChoices(*submenu, lead, onChoose); });
    // Filled now as well, so that what it offers can be read before it opens.
    fillLeadAgentChoices(*submenu, lead, onChoose);
    return submenu;
}

} // namespace

void fillLeadAgentChoices(QMenu &menu, const TaskLead &lead, const std::function<void(const Role &)> &onChoose)
{
    menu.clear();
    bool underHeader = false;
    bool othersNeedRule = false;
    for (const LeadAgentChoiceItem &item : leadAgentChoiceItems(lead)) {
        switch (item.kind) {
        case LeadAgentChoiceItem::Kind::text:
            menu.addAction(plainMenuText(item.text))->setEnabled(false);
            break;
        case LeadAgentChoiceItem::Kind::retry:
            QObject::connect(menu.addAction(item.text), &QAction::triggered, &menu, [onRetry = lead.onRetry] {
                if (onRetry)
                    onRetry();
            });
            break;
        case LeadAgentChoiceItem::Kind::header:
            menu.addSection(item.text);
            underHeader = true;
            break;
        case LeadAgentChoiceItem::Kind::agent: {
            // The others stand in a section of their own below the marked agent.
            if (othersNeedRule)
                menu.addSeparator();
            othersNeedRule = std::exchange(underHeader, false);
            // The name, and the connection in the column menus keep for shortcuts.
            QAction *row = menu.addAction(plainMenuText(item.text) + u'\t' + plainMenuText(item.connectionLabel));
            row->setObjectName(QStringLiteral("task-lead-choice:") + item.agent->id);
            QObject::connect(row, &QAction::triggered, &menu, [onChoose, agent = *item.agent] {
                if (onChoose)
                    onChoose(agent);
            });
            break;
        }
        }
    }
}

QMenu *addDoItForMeMenu(QMenu &menu, const TaskLead &lead)
{
    return addLeadAgentSubmenu(menu, QStringLiteral("Do it for me…"), lead, lead.onDoIt);
}

QMenu *addChangeLeadAgentMenu(QMenu &menu, const TaskLead &lead)
{
    QMenu *submenu = addLeadAgentSubmenu(menu, QStringLiteral("Change Lead Agent…"), lead, lead.onChange);
    submenu->setObjectName(QStringLiteral("task-change-lead"));
    submenu->menuAction()->setObjectName(QStringLiteral("task-change-lead"));
    return submenu;
}

} // namespace quorell
