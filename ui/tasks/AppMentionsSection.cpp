/*
 * Draws the per-app mentions from the section model and updates them in place. redraw() reads one
 * state, gets a group widget per app key and hands each group its part of that state. The failure
 * row is built once and then only shown or hidden.
 */
#include "ui/tasks/AppMentionsSection.h"

#include "ui/tasks/AppMentionGroup.h"
#include "ui/tasks/MentionNoteRow.h"
#include "ui/tasks/SectionVisibility.h"
#include "viewmodels/tasks/MentionSections.h"

#include <utility>

namespace quorell {

AppMentionsSection::AppMentionsSection(const MentionSectionsModel &model, const Clock &clock, Callbacks callbacks,
    QWidget *parent)
    : MentionsSection(model, MentionSectionsModel::Section::apps, QStringLiteral("AppMentionsSection"), parent)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
    , m_groups(column())
    , m_failed(new MentionNoteRow(this))
{
    column().addWidget(m_failed);
    m_failed->present(QStringLiteral("Couldn't check your connected apps for mentions."), StoneColor::error,
        MentionNoteRow::TryAgain{.accessibleName = QStringLiteral("Check connected apps for mentions again"),
            .onPress = [this] { m_callbacks.onCheckAgain(); }});
    // The base constructor cannot reach this override, so the first drawing waits until the groups
    // and the failure row exist.
    redraw();
}

void AppMentionsSection::redraw()
{
    const AppMentionsSectionState state = model().apps(wyrleNames());
    QStringList apps;
    for (const AppMentionGroupState &group : state.groups)
        apps.append(group.app);
    const QList<AppMentionGroup *> groups =
        m_groups.place(apps, 0, [this](const QString &) { return new AppMentionGroup(m_clock, m_callbacks, this); });
    // apps was filled from state.groups in order, so index i must mean the same app in both lists.
    for (qsizetype i = 0; i < groups.size(); ++i)
        groups[i]->setState(state.groups[i]);
    m_failed->setVisible(state.loadFailed);
    showSection(*this, state.shows());
}

} // namespace quorell
