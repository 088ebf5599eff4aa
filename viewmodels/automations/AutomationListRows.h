#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

class QDateTime;
class QLocale;
class QTimeZone;

namespace quorell {

struct ScheduledTask;

// What the automations list shows of its tasks. Pure.
namespace automationlist {

// "expired" or "revoked", exactly as the backend spells them; any other
// status, or none, is not paused.
bool isPaused(const ScheduledTask &task);

// The table's rows: the active tasks with those kept in view among them,
// then the other inactive ones when they are shown, each in list order.
QList<ScheduledTask> visibleRows(const QList<ScheduledTask> &tasks, bool showInactive,
    const QSet<QString> &keptInView = {});

// The "Next run" cell: the label of the next run as of now for a task that
// is on and not paused, else (or when it has none) "—".
QString nextRunText(const ScheduledTask &task, const QDateTime &now, const QTimeZone &zone, const QLocale &locale);

// The sentences an action leaves in the footer, the title between straight
// double quotes.
QString switchFailureText(const QString &title, bool isOn);
QString reauthorizeFailureText(const QString &title);
QString deleteFailureText(const QString &title);

} // namespace automationlist

} // namespace quorell
