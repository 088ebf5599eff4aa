#include "ui/tasks/TaskMenuActions.h"

#include "ui/tasks/LeadAgentChoices.h"

#include <QtGui/QDesktopServices>
#include <QtWidgets/QMenu>

namespace quorell {

void addTaskMenuItems(QMenu &menu, const QList<TaskMenuItem> &items, const TaskLead &lead)
{
    for (const TaskMenuItem &item : items) {
        switch (item.kind) {
        case TaskMenuItem::Kind::button:
            QObject::connect(menu.addAction(item.title), &QAction::triggered, &menu, [action = item.action] {
                if (action)
                    action();
            });
            break;
        case TaskMenuItem::Kind::doItForMe:
            addDoItForMeMenu(menu, lead);
            break;
        case TaskMenuItem::Kind::changeLead:
            addChangeLeadAgentMenu(menu, lead);
            break;
        case TaskMenuItem::Kind::divider:
            menu.addSeparator();
            break;
        case TaskMenuItem::Kind::link:
            QObject::connect(menu.addAction(item.title), &QAction::triggered, &menu,
                [url = item.url] { QDesktopServices::openUrl(url); });
            break;
        }
    }
}

void fillTaskMenu(QMenu &menu, const TaskMenuActions &actions)
{
    menu.clear();
    addTaskMenuItems(menu, taskMenuItems(actions), actions.lead);
}

} // namespace quorell
