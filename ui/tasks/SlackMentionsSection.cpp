#include "ui/tasks/SlackMentionsSection.h"

#include "services/slack/SlackMentionsStore.h"
#include "ui/design/ReachedRows.h"
#include "ui/tasks/MentionNoteRow.h"
#include "ui/tasks/SlackMentionRow.h"
#include "ui/tasks/TaskSectionHeading.h"
#include "viewmodels/tasks/MentionSections.h"

#include "ui/tasks/SectionVisibility.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

namespace quorell {

SlackMentionsSection::SlackMentionsSection(const SlackMentionsStore &store, const Clock &clock, Callbacks callbacks,
    QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
    , m_layout(new QVBoxLayout(this))
    , m_heading(taskSectionHeading(QStringLiteral("Mentions in Slack"), this))
    , m_rows(new ReachedRows(0, this))
    , m_note(new MentionNoteRow(this))
{
    setObjectName(QStringLiteral("SlackMentionsSection"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_heading);
    m_layout->addWidget(m_rows);
    m_layout->addWidget(m_note);
    connect(&m_store, &SlackMentionsStore::changed, this, [this] { redraw(); });
    redraw();
}

void SlackMentionsSection::setWyrleNames(MentionWyrleNames names)
{
    if (names == m_names)
        return;
    m_names = std::move(names);
    redraw();
}

std::function<void(bool mine)> SlackMentionsSection::answering(const QString &key) const
{
    return [this, key](bool mine) {
        for (const SlackMention &mention : m_store.mentions()) {
            if (mention.key == key) {
                m_callbacks.onAnswer(mention, mine);
                return;
            }
        }
    };
}

void SlackMentionsSection::redraw()
{
    const SlackMentionSectionState state = SlackMentionSectionState::of(m_store, m_names);
    QList<ReachedRows::Row> rows;
    rows.reserve(state.rows.size());
    for (const SlackMentionRowFields &fields : state.rows) {
        rows.append({.id = fields.mention.key, .build = [this, fields](QWidget *reused, QWidget *parent) {
                         auto *row = static_cast<SlackMentionRow *>(reused);
                         if (!row)
                             row = new SlackMentionRow(m_clock, answering(fields.mention.key), parent);
                         row->setFields(fields);
                         return row;
                     }});
    }
    m_rows->setRows(std::move(rows));

    using Note = SlackMentionSectionState::Note;
    if (state.note == Note::failed) {
        m_note->present(QStringLiteral("Couldn't check Slack for mentions."), StoneColor::error,
            MentionNoteRow::TryAgain{.accessibleName = QStringLiteral("Check Slack for mentions again"),
                .onPress = [this] { m_callbacks.onCheckAgain(); }});
    } else if (state.note == Note::partial) {
        m_note->present(QStringLiteral("Some Slack mentions may be missing: not every channel or message could be "
                                       "checked this time."),
            StoneColor::textTertiary, std::nullopt);
    }
    m_note->setVisible(state.note != Note::none);
    showSection(*this, state.shows());
}

void SlackMentionsSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (placedSection(*event))
        redraw();
}

} // namespace quorell
