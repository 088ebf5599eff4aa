#pragma once

#include "ui/connectedapps/ConnectedAppPhaseButton.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QPlainTextEdit;

namespace quorell {

class ScheduledTaskDetailModel;

// The page "Describe It Again": the description a new plan is made from,
// and "Re-plan". It edits the detail page's own plan draft, so leaving it
// keeps what was typed.
class AutomationDescribeAgainPage final : public QWidget
{
    Q_OBJECT

public:
    explicit AutomationDescribeAgainPage(ScheduledTaskDetailModel &model, QWidget *parent = nullptr);

private:
    void refresh();

    QPointer<ScheduledTaskDetailModel> m_model;
    QPlainTextEdit *m_editor;
    ConnectedAppPhaseButton m_replan;
};

} // namespace quorell
