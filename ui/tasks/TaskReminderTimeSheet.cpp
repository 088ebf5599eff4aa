/*
 * Lets the user pick one moment in local time and hands it to a callback on "Save". The sheet
 * changes no task itself, and its caller decides what the moment means.
 */
#include "ui/tasks/TaskReminderTimeSheet.h"

#include "base/time/LocaleDateFormat.h"
#include "ui/design/ToolbarChrome.h"

#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

TaskReminderTimeSheet::TaskReminderTimeSheet(QDateTime start, QDateTime now, OnSave onSave, QWidget *parent)
    : QDialog(parent)
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("TaskReminderTimeSheet"));
    setWindowTitle(QStringLiteral("Reminder"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(360, 200);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *chrome = new ToolbarChrome(this);
    chrome->addTitle(QStringLiteral("Reminder"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("task-reminder-cancel"));
    // Keeps "Cancel" from becoming the default button when it gains focus, so Enter stays with
    // "Save".
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    chrome->addItem(cancel, ToolbarPlacement::cancellationAction);
    auto *save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("task-reminder-save"));
    save->setDefault(true);
    // The moment is handed on before accept, so the callback has run by the time accepted is
    // emitted. With no callback the sheet just closes.
    connect(save, &QPushButton::clicked, this, [this] {
        if (m_onSave)
            m_onSave(chosen());
        accept();
    });
    chrome->addItem(save, ToolbarPlacement::confirmationAction);
    column->addWidget(chrome);

    auto *form = new QFormLayout;
    form->setContentsMargins(20, 16, 20, 16);
    m_at = new QDateTimeEdit(this);
    m_at->setObjectName(QStringLiteral("task-reminder-at"));
    m_at->setCalendarPopup(true);
    m_at->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat) + u' ' + shortTimeFormat(QLocale()));
    // Both moments are converted because the picker works in local time: at UTC+2, 12:00 UTC shows
    // as 14:00. A start before the minimum is raised to it, so a start of 09:00 with now at 10:00
    // shows 10:00.
    m_at->setMinimumDateTime(now.toLocalTime());
    m_at->setDateTime(start.toLocalTime());
    form->addRow(QStringLiteral("Remind me"), m_at);
    column->addLayout(form);
    column->addStretch();
}

QDateTime TaskReminderTimeSheet::chosen() const
{
    return m_at->dateTime();
}

} // namespace quorell
