#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// A row that assistive technology reads as one container: named by its
// accessible name and offering the actions it is given, while its buttons
// and texts stay its children, each reachable on its own.
class AccessibleActionRow : public QWidget
{
    Q_OBJECT

public:
    struct Action
    {
        QString name;
        std::function<void()> run;
    };

    explicit AccessibleActionRow(QWidget *parent = nullptr);

    void setAccessibleActions(QList<Action> actions);
    QStringList accessibleActionNames() const;
    // Runs the action of that name, if offered.
    void runAccessibleAction(const QString &name) const;

private:
    QList<Action> m_actions;
};

} // namespace quorell
