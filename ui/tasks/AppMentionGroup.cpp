/*
 * Shows the mentions of one app as a heading, a set of rows and an optional note. setState stores
 * the new state and hands it on to these three children. A row reports an answer by its key, which
 * answer() looks up in the stored state to pass the whole mention to onAnswer.
 */
#include "ui/tasks/AppMentionGroup.h"

#include "ui/design/ReachedRows.h"
#include "ui/tasks/MentionNoteRow.h"
#include "ui/tasks/ReachedMentionRows.h"
#include "ui/tasks/TaskMentionRow.h"
#include "ui/tasks/TaskSectionHeading.h"
#include "viewmodels/tasks/MentionRowTexts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <utility>

namespace quorell {

AppMentionGroup::AppMentionGroup(const Clock &clock, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
    , m_heading(taskSectionHeading(QString(), this))
    , m_rows(new ReachedRows(0, this))
    , m_note(new MentionNoteRow(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_heading);
    layout->addWidget(m_rows);
    layout->addWidget(m_note);
}

void AppMentionGroup::answer(const QString &key, bool mine) const
{
    // A key that is no longer among the current rows finds nothing, and the answer is dropped.
    const auto row = std::ranges::find(m_state.rows, key,
        [](const TaskMentionRowFields &fields) { return mentionRowKey(fields.mention); });
    if (row != m_state.rows.end())
        m_callbacks.onAnswer(row->mention, mine);
}

void AppMentionGroup::setState(AppMentionGroupState state)
{
    // Stored first, because everything below and the callbacks that run later read m_state.
    m_state = std::move(state);
    setObjectName(QStringLiteral("app-mentions:") + m_state.app);
    m_heading->setText(mentiontexts::appGroupTitle(m_state.app));
    m_rows->setRows(reachedMentionRows<TaskMentionRow>(m_state.rows, m_clock,
        [this](const QString &key, bool mine) { answer(key, mine); }));

    if (m_state.note) {
        std::optional<MentionNoteRow::TryAgain> tryAgain;
        // Only a failed check offers the button; for other notes the optional stays empty.
        if (m_state.note->failed) {
            tryAgain = MentionNoteRow::TryAgain{.accessibleName = mentiontexts::checkAppAgain(m_state.app),
                .onPress = [this] { m_callbacks.onCheckAgain(); }};
        }
        m_note->present(m_state.note->text, m_state.note->failed ? StoneColor::error : StoneColor::textTertiary,
            std::move(tryAgain));
    }
    // Without a note the row keeps what it last presented and is only hidden.
    m_note->setVisible(m_state.note.has_value());
}

} // namespace quorell
