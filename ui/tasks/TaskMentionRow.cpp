#include "ui/tasks/TaskMentionRow.h"

#include <utility>

namespace quorell {

TaskMentionRow::TaskMentionRow(const Clock &clock, OnAnswer onAnswer, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_onAnswer(std::move(onAnswer))
{
}

void TaskMentionRow::setFields(Fields fields)
{
    m_fields = std::move(fields);
    setObjectName(QStringLiteral("task-mention:") + m_fields.mention.id());
}

} // namespace quorell
