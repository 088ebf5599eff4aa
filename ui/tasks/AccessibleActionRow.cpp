#include "ui/tasks/AccessibleActionRow.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

#include <utility>

namespace quorell {

namespace {

class AccessibleActionRowInterface final : public QAccessibleWidget
{
public:
    explicit AccessibleActionRowInterface(AccessibleActionRow *row)
        : QAccessibleWidget(row, QAccessible::Grouping)
    {
    }

    QStringList actionNames() const override { return row()->accessibleActionNames(); }
    void doAction(const QString &name) override { row()->runAccessibleAction(name); }

private:
    AccessibleActionRow *row() const { return static_cast<AccessibleActionRow *>(widget()); }
};

QAccessibleInterface *accessibleActionRowInterface(const QString &, QObject *object)
{
    if (auto *row = qobject_cast<AccessibleActionRow *>(object))
        return new AccessibleActionRowInterface(row);
    return nullptr;
}

} // namespace

AccessibleActionRow::AccessibleActionRow(QWidget *parent)
    : QWidget(parent)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(accessibleActionRowInterface), true);
    Q_UNUSED(installed);
    // No vertical policy that holds the row to its size hint: that hint
    // measures its texts unwrapped, and a narrow row's wrapped lines need more.
}

void AccessibleActionRow::setAccessibleActions(QList<Action> actions)
{
    m_actions = std::move(actions);
}

QStringList AccessibleActionRow::accessibleActionNames() const
{
    QStringList names;
    for (const Action &action : m_actions)
        names.append(action.name);
    return names;
}

void AccessibleActionRow::runAccessibleAction(const QString &name) const
{
    for (const Action &action : m_actions) {
        if (action.name == name) {
            action.run();
            return;
        }
    }
}

} // namespace quorell
