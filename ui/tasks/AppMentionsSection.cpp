#include "ui/tasks/AppMentionsSection.h"

#include "services/tasks/TaskMentionsStore.h"
#include "ui/tasks/AppMentionGroup.h"
#include "ui/tasks/MentionNoteRow.h"
#include "viewmodels/tasks/MentionSections.h"

#include "ui/tasks/SectionVisibility.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>

#include <utility>

namespace quorell {

AppMentionsSection::AppMentionsSection(const TaskMentionsStore &store, const Clock &clock, Callbacks callbacks,
    QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
    , m_layout(new QVBoxLayout(this))
    , m_groups(*m_layout)
    , m_failed(new MentionNoteRow(this))
{
    setObjectName(QStringLiteral("AppMentionsSection"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_failed);
    m_failed->present(QStringLiteral("Couldn't check your connected apps for mentions."), StoneColor::error,
        MentionNoteRow::TryAgain{.accessibleName = QStringLiteral("Check connected apps for mentions again"),
            .onPress = [this] { m_callbacks.onCheckAgain(); }});
    connect(&m_store, &TaskMentionsStore::changed, this, [this] { redraw(); });
    redraw();
}

void AppMentionsSection::setWyrleNames(MentionWyrleNames names)
{
    if (names == m_names)
        return;
    m_names = std::move(names);
    redraw();
}

void AppMentionsSection::redraw()
{
    const AppMentionsSectionState state = AppMentionsSectionState::of(m_store, m_names);
    QStringList apps;
    for (const AppMentionGroupState &group : state.groups)
        apps.append(group.app);
    const QList<AppMentionGroup *> groups = m_groups.place(apps, 0, [this](const QString &) {
        return new AppMentionGroup(m_clock,
            {.onAnswer = [this](TaskMention mention, bool mine) { m_callbacks.onAnswer(std::move(mention), mine); },
                .onCheckAgain = [this] { m_callbacks.onCheckAgain(); }},
            this);
    });
    for (qsizetype i = 0; i < groups.size(); ++i)
        groups[i]->setState(state.groups[i]);
    m_failed->setVisible(state.loadFailed);
    showSection(*this, state.shows());
}

void AppMentionsSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (placedSection(*event))
        redraw();
}

} // namespace quorell
