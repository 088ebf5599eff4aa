#pragma once

#include "models/timeline/WorkTraceTarget.h"

#include <QtWidgets/QDialog>

namespace quorell {

class ChatStreamingManager;
class WorkTraceView;

// One turn's work trace in a window-modal sheet titled "Details", closed by
// its "Done" button (or Escape). A host presents it for one target and
// clears its request however it closes (finished).
class WorkTraceSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 360;
    static constexpr int minimumHeight = 320;

    WorkTraceSheet(const WorkTraceTarget &target, ChatStreamingManager &streamingManager, QWidget *parent);

    WorkTraceView *view() const { return m_view; }

private:
    WorkTraceView *m_view;
};

} // namespace quorell
