#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/tasks/SlackTaskMessageModel.h"

#include <QtWidgets/QWidget>

class QAbstractButton;
class QLabel;
class QStackedLayout;

namespace quorell {

class SmallSpinner;

// "Slack message" and the text of the Slack message a task stands for, or
// why it can't be shown, on a panel. Reads each time it is shown; a new task
// id gets a new view. Object name "slack-task-message:<task id>".
class SlackTaskMessageView final : public QWidget
{
    Q_OBJECT

public:
    SlackTaskMessageView(QString taskId, SlackTaskMessageModel::Dependencies dependencies, QWidget *parent = nullptr);

    SlackTaskMessageModel &model() const { return *m_model; }

private:
    void redraw();

    SlackTaskMessageModel *m_model;
    QStackedLayout *m_body;
    QLabel *m_text;
    QWidget *m_statusRow;
    QLabel *m_status;
    QAbstractButton *m_statusRetry;
    QWidget *m_failureRow;
    SmallSpinner *m_spinner;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
