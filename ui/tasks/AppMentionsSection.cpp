#include "ui/tasks/AppMentionsSection.h"

#include "services/tasks/TaskMentionsStore.h"

#include <utility>

namespace quorell {

AppMentionsSection::AppMentionsSection(const TaskMentionsStore &store, const Clock &clock, Callbacks callbacks,
    QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("AppMentionsSection"));
    redraw();
}

void AppMentionsSection::setWyrleNames(MentionWyrleNames names)
{
    m_names = std::move(names);
    redraw();
}

void AppMentionsSection::redraw()
{
    setVisible(false);
}

} // namespace quorell
