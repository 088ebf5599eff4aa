#include "ui/tasks/SlackMentionRow.h"

#include "base/time/Clock.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "ui/design/Panel.h"
#include "ui/tasks/MentionRowBody.h"
#include "viewmodels/tasks/MentionRowTexts.h"

#include <QtWidgets/QBoxLayout>

#include <utility>

namespace quorell {

SlackMentionRow::SlackMentionRow(const Clock &clock, OnAnswer onAnswer, QWidget *parent)
    : AccessibleActionRow(parent)
    , m_clock(clock)
    , m_onAnswer(std::move(onAnswer))
    , m_body(new MentionRowBody({.onAnswer = [this](bool mine) { answer(mine); },
        .onLink = [this] {
            if (m_fields.mention.permalink)
                openInSystemBrowser(*m_fields.mention.permalink);
        }},
          this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(new Panel(m_body, 12, 12, this));
    setAccessibleActions({{QStringLiteral("Mine"), [this] { answer(true); }},
        {QStringLiteral("Not Mine"), [this] { answer(false); }}});
    setFields({});
}

void SlackMentionRow::setFields(Fields fields)
{
    m_fields = std::move(fields);
    const SlackMention &mention = m_fields.mention;
    setObjectName(QStringLiteral("slack-mention:") + mention.key);
    const bool links = mention.permalink && mentiontexts::opensAsLink(*mention.permalink);
    m_body->present({.caption = mentiontexts::slackCaption(mention, m_fields.wyrleName, m_clock.now()),
        .title = std::nullopt,
        .text = mention.text,
        .linkText = links ? std::optional<QString>(QStringLiteral("Open in Slack")) : std::nullopt,
        .failure = m_fields.answerFailed
            ? std::optional<QString>(QStringLiteral("Couldn't answer that mention. Try again."))
            : std::nullopt});
    m_body->setEnabled(!m_fields.isAnswering);
    setAccessibleName(mentiontexts::slackAccessibleLabel(mention));
}

void SlackMentionRow::answer(bool mine) const
{
    if (!m_fields.isAnswering)
        m_onAnswer(mine);
}

} // namespace quorell
