#pragma once

#include "base/notify/FieldNotifier.h"
#include "viewmodels/shell/PathRoute.h"

#include <QtCore/QList>
#include <QtCore/QObject>

namespace quorell {

class AnalyticsService;

// The path of the agents stack and what it reports. The stack's own pushes
// and pops (its links, its back action) go through setPath, which reports
// the surface then on top; the agents page moves the path through its own
// binding (setPathDirectly), which reports nothing. Main thread only.
class ShellAgentsStackModel final : public QObject
{
    Q_OBJECT

public:
    // The page a pushed route shows.
    enum class Destination { editAgentForm, addAgentForm, people, memberDraft, none };

    explicit ShellAgentsStackModel(AnalyticsService &analytics, QObject *parent = nullptr);

    const QList<PathRoute> &path() const { return m_path; }
    // An agent form on the stack has just saved; false again at the next pop.
    bool formSaved() const { return m_formSaved; }

    // A push reports its route's surface ("inline"); a pop the surface now
    // on top ("unknown", "agents" at the root), except the pop of a form
    // that just saved, which reports nothing.
    void setPath(QList<PathRoute> path);
    // The agents page's binding straight to the path.
    void setPathDirectly(QList<PathRoute> path);
    // An agent form's onFinished.
    void formFinished() { m_formSaved = true; }
    // A thread was made from a member's page: every copy of that page goes.
    void memberThreadCreated(const WyrleMember &member);

    static Destination destination(const PathRoute &route);

    enum class Field { path };

Q_SIGNALS:
    void changed(ShellAgentsStackModel::Field field);

private:
    FieldNotifier<ShellAgentsStackModel, Field> m_notifier{*this, &ShellAgentsStackModel::changed};
    AnalyticsService &m_analytics;
    QList<PathRoute> m_path;
    bool m_formSaved = false;
};

} // namespace quorell
