/*
 * Works out the list's rows, its next-run cell and its failure sentences from the values passed
 * in, keeping no state between calls. isPaused() gates the next-run cell but plays no part in the
 * order of the rows.
 */
#include "viewmodels/automations/AutomationListRows.h"

#include "models/tasks/ScheduledTask.h"
#include "viewmodels/automations/AutomationDateLabels.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace quorell::automationlist {

namespace {

QString automationQuoted(const QString &title)
{
    return u'"' + title + u'"';
}

} // namespace

bool isPaused(const ScheduledTask &task)
{
    return task.automationStatus == QStringLiteral("expired") || task.automationStatus == QStringLiteral("revoked");
}

QList<ScheduledTask> visibleRows(const QList<ScheduledTask> &tasks, bool showInactive, const QSet<QString> &keptInView)
{
    // A task that is off counts as active while its id is in keptInView, so it holds its place
    // among the active ones.
    const auto first = [&](const ScheduledTask &task) { return task.isActive || keptInView.contains(task.id); };
    QList<ScheduledTask> rows;
    for (const ScheduledTask &task : tasks) {
        if (first(task))
            rows.append(task);
    }
    if (!showInactive)
        return rows;
    // The second pass takes exactly the entries the first left out, so none is added twice. With A
    // on, B off and C on the rows are A, C, B; with B kept in view they are A, B, C.
    for (const ScheduledTask &task : tasks) {
        if (!first(task))
            rows.append(task);
    }
    return rows;
}

QString nextRunText(const ScheduledTask &task, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    const std::optional<QString> label =
        task.isActive && !isPaused(task) ? automationNextRunLabel(task, now, zone, locale) : std::nullopt;
    return label.value_or(QStringLiteral("—"));
}

QString switchFailureText(const QString &title, bool isOn)
{
    return QStringLiteral("Couldn't turn ") + automationQuoted(title)
        + (isOn ? QStringLiteral(" on") : QStringLiteral(" off")) + QStringLiteral(". Try again.");
}

QString reauthorizeFailureText(const QString &title)
{
    return QStringLiteral("Couldn't re-authorize ") + automationQuoted(title) + QStringLiteral(". Try again.");
}

QString deleteFailureText(const QString &title)
{
    return QStringLiteral("Couldn't delete ") + automationQuoted(title) + QStringLiteral(". Try again.");
}

} // namespace quorell::automationlist
