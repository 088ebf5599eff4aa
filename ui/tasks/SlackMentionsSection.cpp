#include "ui/tasks/SlackMentionsSection.h"

#include "services/slack/SlackMentionsStore.h"

#include <utility>

namespace quorell {

SlackMentionsSection::SlackMentionsSection(const SlackMentionsStore &store, const Clock &clock, Callbacks callbacks,
    QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("SlackMentionsSection"));
    redraw();
}

void SlackMentionsSection::setWyrleNames(MentionWyrleNames names)
{
    m_names = std::move(names);
    redraw();
}

void SlackMentionsSection::redraw()
{
    setVisible(false);
}

} // namespace quorell
