#pragma once

#include "models/tasks/TaskMention.h"
#include "viewmodels/tasks/MentionSections.h"

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace quorell {

class Clock;
class MentionNoteRow;
class ReachedRows;

// The mentions of one connected app: "Mentions in GitHub" or "Comments in
// <App>", a row per mention, made once the view reaches it (ReachedRows),
// and the app's note when it was not fully checked.
class AppMentionGroup final : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(TaskMention mention, bool mine)> onAnswer;
        // The note's "Try Again": checks every app again.
        std::function<void()> onCheckAgain;
    };

    AppMentionGroup(const Clock &clock, Callbacks callbacks, QWidget *parent = nullptr);

    void setState(AppMentionGroupState state);

private:
    // A row's answer, for the mention of id as the group holds it then.
    std::function<void(bool mine)> answering(const QString &id) const;

    const Clock &m_clock;
    Callbacks m_callbacks;
    AppMentionGroupState m_state;
    QVBoxLayout *m_layout;
    QLabel *m_heading;
    ReachedRows *m_rows;
    MentionNoteRow *m_note;
};

} // namespace quorell
