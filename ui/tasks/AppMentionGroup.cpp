#include "ui/tasks/AppMentionGroup.h"

#include "ui/design/ReachedRows.h"
#include "ui/tasks/MentionNoteRow.h"
#include "ui/tasks/TaskMentionRow.h"
#include "ui/tasks/TaskSectionHeading.h"
#include "viewmodels/tasks/MentionRowTexts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

namespace quorell {

AppMentionGroup::AppMentionGroup(const Clock &clock, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
    , m_layout(new QVBoxLayout(this))
    , m_heading(taskSectionHeading(QString(), this))
    , m_rows(new ReachedRows(0, this))
    , m_note(new MentionNoteRow(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_heading);
    m_layout->addWidget(m_rows);
    m_layout->addWidget(m_note);
}

std::function<void(bool mine)> AppMentionGroup::answering(const QString &id) const
{
    return [this, id](bool mine) {
        for (const TaskMentionRowFields &row : m_state.rows) {
            if (row.mention.id() == id) {
                m_callbacks.onAnswer(row.mention, mine);
                return;
            }
        }
    };
}

void AppMentionGroup::setState(AppMentionGroupState state)
{
    m_state = std::move(state);
    setObjectName(QStringLiteral("app-mentions:") + m_state.app);
    m_heading->setText(mentiontexts::appGroupTitle(m_state.app));

    QList<ReachedRows::Row> rows;
    rows.reserve(m_state.rows.size());
    for (const TaskMentionRowFields &fields : std::as_const(m_state.rows)) {
        rows.append({.id = fields.mention.id(), .build = [this, fields](QWidget *reused, QWidget *parent) {
                         auto *row = static_cast<TaskMentionRow *>(reused);
                         if (!row)
                             row = new TaskMentionRow(m_clock, answering(fields.mention.id()), parent);
                         row->setFields(fields);
                         return row;
                     }});
    }
    m_rows->setRows(std::move(rows));

    if (m_state.note) {
        std::optional<MentionNoteRow::TryAgain> tryAgain;
        if (m_state.note->failed) {
            tryAgain = MentionNoteRow::TryAgain{.accessibleName = mentiontexts::checkAppAgain(m_state.app),
                .onPress = [this] { m_callbacks.onCheckAgain(); }};
        }
        m_note->present(m_state.note->text, m_state.note->failed ? StoneColor::error : StoneColor::textTertiary,
            std::move(tryAgain));
    }
    m_note->setVisible(m_state.note.has_value());
}

} // namespace quorell
