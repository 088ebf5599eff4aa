#pragma once

#include "models/chat/AgentTask.h"
#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// One task a paused turn reported, as the steering overlay shows it: a
// circle, ticked when the task is done, and its title, dimmed and struck
// through when done. Nothing here is edited: the resume request carries no
// tasks, so an edit would be lost.
class PausedTaskRow final : public QWidget
{
    Q_OBJECT

public:
    explicit PausedTaskRow(const AgentTask &task, QWidget *parent = nullptr);

    bool isCompleted() const { return m_completed; }
    QLabel *title() const { return m_title; }

private:
    void applyInk(ColorScheme scheme);

    bool m_completed;
    QLabel *m_tick;
    QLabel *m_title;
};

} // namespace quorell
