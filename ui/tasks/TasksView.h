#pragma once

#include "base/ref/Required.h"
#include "viewmodels/tasks/SlackTaskMessageModel.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QDialog;
class QStackedWidget;

namespace quorell {

class PresentedDialog;
class TaskDetailView;
class TasksHeader;
class TasksPageModel;

// The tasks page over its model: the header above the list or the board,
// the selected task's detail in a sheet (or, on a wide pad layout, in a
// column beside them), and the values the Tasks menu reads while the page
// has the focus. Shown, it tells the model, which loads and keeps fresh.
class TasksView final : public QWidget
{
    Q_OBJECT

public:
    // The list and the board content, each given the page; both required.
    struct Parts
    {
        Required<QWidget *(TasksPageModel &page, QWidget *parent)> makeList;
        Required<QWidget *(TasksPageModel &page, QWidget *parent)> makeBoard;
        // What the detail reads a Slack task's message through.
        SlackTaskMessageModel::Dependencies slackMessage{};
    };

    // Takes the model over as its child.
    TasksView(TasksPageModel *model, Parts parts, QWidget *parent = nullptr);
    ~TasksView() override;

    TasksPageModel &model() const { return *m_model; }
    TasksHeader &header() const { return *m_header; }
    QDialog *detailSheet() const;
    TaskDetailView *detailPane() const { return m_pane; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncContent();
    void syncDetail();
    void publishCommands();

    TasksPageModel *m_model;
    TasksHeader *m_header;
    QStackedWidget *m_content;
    QWidget *m_list;
    QWidget *m_board;
    QWidget *m_paneColumn;
    TaskDetailView *m_pane = nullptr;
    std::unique_ptr<PresentedDialog> m_sheet;
    SlackTaskMessageModel::Dependencies m_slackMessage;
};

} // namespace quorell
