/*
 * Draws the Slack part of the mentions model as a heading, a list of rows and a note. Each redraw
 * takes one state from the model and derives rows, note and visibility from it, so the three
 * agree. Answers travel back from a row by key and reach the callback as a full mention.
 */
#include "ui/tasks/SlackMentionsSection.h"

#include "ui/design/ReachedRows.h"
#include "ui/tasks/MentionNoteRow.h"
#include "ui/tasks/ReachedMentionRows.h"
#include "ui/tasks/SectionVisibility.h"
#include "ui/tasks/SlackMentionRow.h"
#include "ui/tasks/TaskSectionHeading.h"
#include "viewmodels/tasks/MentionSections.h"

#include <QtWidgets/QLabel>

#include <utility>

namespace quorell {

SlackMentionsSection::SlackMentionsSection(const MentionSectionsModel &model, const Clock &clock, Callbacks callbacks,
    QWidget *parent)
    : MentionsSection(model, MentionSectionsModel::Section::slack, QStringLiteral("SlackMentionsSection"), parent)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
    , m_heading(taskSectionHeading(QStringLiteral("Mentions in Slack"), this))
    , m_rows(new ReachedRows(0, this))
    , m_note(new MentionNoteRow(this))
{
    column().addWidget(m_heading);
    column().addWidget(m_rows);
    column().addWidget(m_note);
    // The members that redraw uses are all set by now, and as the class is final the call surely
    // lands in its own override.
    redraw();
}

// The mention is looked up when the answer is given, not when the row was drawn. If the model no
// longer has the key, the answer is dropped without calling onAnswer.
void SlackMentionsSection::answer(const QString &key, bool mine) const
{
    if (const std::optional<SlackMention> mention = model().slackMention(key))
        m_callbacks.onAnswer(*mention, mine);
}

void SlackMentionsSection::redraw()
{
    const SlackMentionSectionState state = model().slack(wyrleNames());
    m_rows->setRows(reachedMentionRows<SlackMentionRow>(state.rows, m_clock,
        [this](const QString &key, bool mine) { answer(key, mine); }));

    using Note = SlackMentionSectionState::Note;
    // With no note, neither branch runs: the row keeps its old text and is merely hidden below. A
    // partial check passes no retry, which also clears the callback of an earlier failure.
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

} // namespace quorell
