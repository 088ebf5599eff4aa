#include "ui/agents/AgentRunsOnMenu.h"

#include "ui/design/MenuButtonAccessible.h"
#include "ui/text/PlainMenuText.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QStyle>

#include <utility>

namespace quorell {

AgentRunsOnMenu::AgentRunsOnMenu(AgentRunsOnMenuModel::Source source, Actions actions, QWidget *parent)
    : QToolButton(parent)
    , m_model(new AgentRunsOnMenuModel(std::move(source), this))
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("agentRunsOnMenu"));
    setAccessibleName(QStringLiteral("Runs on"));
    opensMenuOnPress(*this);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A long model name gives way before the row's label does.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("agentRunsOnMenuItems"));
    menu->setSeparatorsCollapsible(false);
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, m_model, [this] {
        m_model->needsUpdate();
        m_model->willOpen();
    });
    connect(menu, &QMenu::aboutToHide, m_model, [this] { m_model->didClose(); });
    connect(m_model, &AgentRunsOnMenuModel::rebuilt, this, &AgentRunsOnMenu::rebuildItems);
    rebuildItems();
}

void AgentRunsOnMenu::update(const QString &title, AgentRunsOnMenuModel::Source source)
{
    setText(plainMenuText(title));
    setAccessibleDescription(title);
    m_model->update(std::move(source));
}

QSize AgentRunsOnMenu::sizeHint() const
{
    // The style draws the pop-up arrow in the corner without room of its
    // own, over the title's last letter: the button makes that room.
    QSize size = QToolButton::sizeHint();
    size.rwidth() += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    return size;
}

void AgentRunsOnMenu::rebuildItems()
{
    QMenu &items = *menu();
    items.clear();
    const QList<AgentRunsOnGroup> groups = m_model->displayed().value_or(QList<AgentRunsOnGroup>());
    for (const AgentRunsOnGroup &group : groups) {
        QAction *header = items.addAction(plainMenuText(group.title));
        header->setEnabled(false);
        for (const AgentRunsOnEntry &entry : group.entries) {
            QAction *item = items.addAction(plainMenuText(entry.title));
            item->setCheckable(true);
            item->setChecked(entry.selected);
            item->setEnabled(entry.enabled);
            // The action as context: a rebuild after the trigger may already
            // have taken it out of the menu.
            connect(item, &QAction::triggered, item, [onSelect = m_actions.onSelect, entry] {
                if (onSelect)
                    onSelect(entry);
            });
        }
    }
    if (!groups.isEmpty())
        items.addSeparator();
    QAction *add = items.addAction(QStringLiteral("Add AI Connection…"));
    add->setObjectName(QStringLiteral("agentRunsOnAddConnection"));
    connect(add, &QAction::triggered, add, [onAdd = m_actions.onAdd] {
        if (onAdd)
            onAdd();
    });
}

} // namespace quorell
