#include "ui/tasks/SlackMentionRow.h"

#include <utility>

namespace quorell {

SlackMentionRow::SlackMentionRow(const Clock &clock, OnAnswer onAnswer, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_onAnswer(std::move(onAnswer))
{
}

void SlackMentionRow::setFields(Fields fields)
{
    m_fields = std::move(fields);
    setObjectName(QStringLiteral("slack-mention:") + m_fields.mention.key);
}

} // namespace quorell
