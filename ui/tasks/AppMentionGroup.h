#pragma once

#include "models/tasks/TaskMention.h"
#include "ui/tasks/MentionCallbacks.h"
#include "viewmodels/tasks/MentionSections.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class Clock;
class MentionNoteRow;
class ReachedRows;

// The mentions of one connected app: "Mentions in GitHub" or "Comments in
// <App>", a row per mention, made once the view reaches it (ReachedRows),
// and the app's note when it was not fully checked. The note's "Try Again"
// checks every app again.
class AppMentionGroup final : public QWidget
{
    Q_OBJECT

public:
    using Callbacks = MentionCallbacks<TaskMention>;

    AppMentionGroup(const Clock &clock, Callbacks callbacks, QWidget *parent = nullptr);

    void setState(AppMentionGroupState state);

private:
    // A row's answer, for the mention of key as the group holds it then.
    void answer(const QString &key, bool mine) const;

    const Clock &m_clock;
    Callbacks m_callbacks;
    AppMentionGroupState m_state;
    QLabel *m_heading;
    ReachedRows *m_rows;
    MentionNoteRow *m_note;
};

} // namespace quorell
