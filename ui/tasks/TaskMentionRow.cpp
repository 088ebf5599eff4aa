#include "ui/tasks/TaskMentionRow.h"

#include "base/time/Clock.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "ui/design/Panel.h"
#include "ui/tasks/MentionRowBody.h"
#include "viewmodels/tasks/MentionRowTexts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

#include <utility>

namespace quorell {

TaskMentionRow::TaskMentionRow(const Clock &clock, OnAnswer onAnswer, QWidget *parent)
    : AccessibleActionRow(parent)
    , m_clock(clock)
    , m_onAnswer(std::move(onAnswer))
    , m_body(new MentionRowBody({.onAnswer = [this](bool mine) { answer(mine); },
        .onLink = [this] { openInSystemBrowser(m_fields.mention.url); }},
          this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(new Panel(m_body, 12, 12, this));
    setAccessibleActions({{QStringLiteral("Mine"), [this] { answer(true); }},
        {QStringLiteral("Not Mine"), [this] { answer(false); }}});
    setFields({});
}

void TaskMentionRow::setFields(Fields fields)
{
    m_fields = std::move(fields);
    const TaskMention &mention = m_fields.mention;
    const QString id = mention.id();
    setObjectName(QStringLiteral("task-mention:") + id);
    m_body->mineButton().setObjectName(QStringLiteral("task-mention-mine:") + id);
    m_body->notMineButton().setObjectName(QStringLiteral("task-mention-not-mine:") + id);
    m_body->present({.caption = mentiontexts::taskMentionCaption(mention, m_fields.wyrleName, m_clock.now()),
        .title = mentiontexts::showsTitle(mention) ? std::optional<QString>(mention.title) : std::nullopt,
        .text = mention.text,
        .linkText = mentiontexts::opensAsLink(mention.url) ? std::optional<QString>(mentiontexts::openInApp(mention))
                                                           : std::nullopt,
        .failure = m_fields.answerFailed ? std::optional<QString>(QStringLiteral("Couldn't answer that. Try again."))
                                         : std::nullopt});
    m_body->setEnabled(!m_fields.isAnswering);
    setAccessibleName(mentiontexts::taskMentionAccessibleLabel(mention, m_fields.wyrleName));
}

void TaskMentionRow::answer(bool mine) const
{
    if (!m_fields.isAnswering)
        m_onAnswer(mine);
}

} // namespace quorell
