#pragma once

#include "viewmodels/tasks/SlackTaskMessageModel.h"

#include <QtWidgets/QWidget>

class QLabel;
class QStackedLayout;

namespace quorell {

// "Slack message" and the text of the Slack message a task stands for, or
// why it can't be shown, on a panel. Reads when shown; a new task id gets a
// new view. Object name "slack-task-message:<task id>".
class SlackTaskMessageView final : public QWidget
{
    Q_OBJECT

public:
    SlackTaskMessageView(QString taskId, SlackTaskMessageModel::Dependencies dependencies, QWidget *parent = nullptr);

    SlackTaskMessageModel &model() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void redraw();

    SlackTaskMessageModel *m_model;
};

} // namespace quorell
