#pragma once

#include "ui/design/ShowingRelay.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace quorell {

class Clock;
class PresentedDialog;
class ScheduledTasksModel;
class ScheduledTasksTable;

// A wyrle's automations page over its model: a spinner until the first
// load ends, "Couldn't load automations" with "Try Again" when it failed,
// else the table with its footer line and "Show Inactive". An automation's
// detail opens in a window-modal sheet of its own stack, and a delete asks
// first.
class ScheduledTasksView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // The detail page of one automation, told after each change that
        // took effect and after it deleted the automation.
        std::function<QWidget *(const QString &taskId, std::function<void()> onChanged,
            std::function<void()> onDeleted)>
            makeDetail;
        // The time the next runs are read at.
        const Clock &clock;
    };

    // Takes the model over as its child.
    ScheduledTasksView(ScheduledTasksModel *model, Services services, QWidget *parent = nullptr);
    ~ScheduledTasksView() override;

    ScheduledTasksModel &model() const { return *m_model; }
    ScheduledTasksTable &table() const { return *m_table; }
    QDialog *detailSheet() const;
    QDialog *deleteQuestion() const;

private:
    QWidget *makeProgressPage();
    QWidget *makeUnavailablePage();
    QWidget *makeTablePage();
    void syncContent();
    void syncFooter();
    void presentDetail();
    void presentDeleteQuestion();
    QDialog *makeDetailSheet(const QString &taskId);
    QDialog *makeDeleteQuestion();

    ScheduledTasksModel *m_model;
    Services m_services;
    QStackedWidget *m_pages;
    QPushButton *m_showInactive;
    ScheduledTasksTable *m_table = nullptr;
    QLabel *m_footer = nullptr;
    std::unique_ptr<PresentedDialog> m_detail;
    std::unique_ptr<PresentedDialog> m_deleteQuestion;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
