/*
 * Edits a day and an optional time in a small form and hands the result to the callback given at
 * construction. The controls themselves hold the choice: the start state fills them once, and
 * state() reads them back when asked. Save and removal both run the callback first and then accept
 * the dialog, while Cancel goes straight to reject without calling it.
 */
#include "ui/tasks/TaskDueSheet.h"

#include "base/time/LocaleDateFormat.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/ToolbarChrome.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

TaskDueSheet::TaskDueSheet(TaskDueSheetState start, bool hasDueDate, OnSave onSave, QWidget *parent)
    : QDialog(parent)
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("TaskDueSheet"));
    setWindowTitle(QStringLiteral("Due Date"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(360, 260);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *chrome = new ToolbarChrome(this);
    chrome->addTitle(QStringLiteral("Due Date"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("task-due-cancel"));
    // A push button in a dialog is auto-default and would take Enter while focused; with that off,
    // Enter goes to Save, the default button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    chrome->addItem(cancel, ToolbarPlacement::cancellationAction);
    auto *saveButton = new QPushButton(QStringLiteral("Save"));
    saveButton->setObjectName(QStringLiteral("task-due-save"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &TaskDueSheet::save);
    chrome->addItem(saveButton, ToolbarPlacement::confirmationAction);
    column->addWidget(chrome);

    auto *form = new QFormLayout;
    form->setContentsMargins(20, 16, 20, 16);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    m_day = new QDateEdit(start.day, this);
    m_day->setObjectName(QStringLiteral("task-due-day"));
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    form->addRow(QStringLiteral("Due"), m_day);
    m_hasTime = new QCheckBox(QStringLiteral("Time"), this);
    m_hasTime->setObjectName(QStringLiteral("task-due-has-time"));
    m_hasTime->setChecked(start.hasTime);
    form->addRow(m_hasTime);
    m_time = new QTimeEdit(start.time, this);
    m_time->setObjectName(QStringLiteral("task-due-time"));
    m_time->setDisplayFormat(shortTimeFormat(QLocale()));
    form->addRow(QStringLiteral("At"), m_time);
    // Hides the label "At" along with the field. The toggled signal is connected after setChecked,
    // so the starting state has to be applied by hand.
    form->setRowVisible(m_time, start.hasTime);
    connect(m_hasTime, &QCheckBox::toggled, this, [form, this](bool on) { form->setRowVisible(m_time, on); });
    if (hasDueDate) {
        auto *remove = new DestructiveButton(QStringLiteral("Remove Due Date"), 8, this);
        remove->setObjectName(QStringLiteral("task-due-remove"));
        remove->setAutoDefault(false);
        connect(remove, &QPushButton::clicked, this, &TaskDueSheet::removeDueDate);
        form->addRow(remove);
    }
    column->addLayout(form);
    column->addStretch();
}

TaskDueSheetState TaskDueSheet::state() const
{
    // The time field keeps its value while its row is hidden, so ticking "Time" again brings it
    // back. It is reported either way: a time in the state does not mean that one was chosen,
    // hasTime does.
    return {.day = m_day->date(), .hasTime = m_hasTime->isChecked(), .time = m_time->time()};
}

void TaskDueSheet::save()
{
    const TaskDueSheetState chosen = state();
    // Calling an empty std::function throws, so a sheet without a callback just closes.
    if (m_onSave)
        m_onSave(chosen.dueDate(), chosen.dueTime());
    accept();
}

// Hands on no day and no time whatever the controls hold; they are not read here.
void TaskDueSheet::removeDueDate()
{
    if (m_onSave)
        m_onSave(std::nullopt, std::nullopt);
    accept();
}

} // namespace quorell
