#pragma once

#include <QtWidgets/QDialog>

#include <memory>

namespace quorell {

class WorkTraceModel;
class WorkTraceView;

// One turn's work trace in a window-modal sheet titled "Details", closed by
// its "Done" button (or Escape). A host presents it for its model's one
// target and clears its request however it closes (finished).
class WorkTraceSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 360;
    static constexpr int minimumHeight = 320;

    WorkTraceSheet(std::unique_ptr<WorkTraceModel> model, QWidget *parent);

    WorkTraceView *view() const { return m_view; }

private:
    WorkTraceView *m_view;
};

} // namespace quorell
