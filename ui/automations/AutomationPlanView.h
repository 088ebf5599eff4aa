#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

struct ExecutionSpecDTO;

// The page "Plan": the planned tools in plan order, each with its note, and
// the captured context, each section only when it has something to show.
class AutomationPlanView final : public QWidget
{
    Q_OBJECT

public:
    explicit AutomationPlanView(const ExecutionSpecDTO &spec, QWidget *parent = nullptr);
};

} // namespace quorell
