/*
 * Offers the choices from taskPinItems in two forms, as menu entries and as a row of buttons that
 * is rebuilt whenever the actions are set.
 */
#include "ui/tasks/TaskPinActions.h"

#include "ui/design/PlainTextButton.h"
#include "ui/tasks/TaskMenuActions.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

namespace quorell {

void addTaskPinActions(QMenu &menu, const TaskPinActions &actions)
{
    addTaskMenuItems(menu, taskPinItems(actions), TaskLead{});
}

TaskPinActionsView::TaskPinActionsView(TaskPinActions actions, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    setActions(std::move(actions));
}

void TaskPinActionsView::setActions(TaskPinActions actions)
{
    m_actions = std::move(actions);
    // takeAt hands over the layout item but not its widget, so each is disposed of separately; the
    // trailing stretch has no widget. A button's own click may lead back here, so it is hidden now
    // and deleted later, once its signal has finished.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *button = item->widget()) {
            button->hide();
            button->deleteLater();
        }
        delete item;
    }
    const QList<TaskMenuItem> items = taskPinItems(m_actions);
    for (const TaskMenuItem &item : items) {
        auto *button = new PlainTextButton(item.title, PlainTextButtonLook{.ink = StoneColor::accent}, this);
        // The action is copied into the handler because the list of items ends with this call.
        connect(button, &QAbstractButton::clicked, this, [action = item.action] {
            if (action)
                action();
        });
        m_row->addWidget(button);
    }
    m_row->addStretch();
    setVisible(!items.isEmpty());
}

} // namespace quorell
