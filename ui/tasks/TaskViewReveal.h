#pragma once

class QWidget;

namespace quorell {

// Brings a task's row or card into view in every scroll area around it,
// the innermost first, once the layouts waiting to run have given it its
// place: the view of the task the new-task line just added, placed by the
// redraw that calls this.
void revealTaskView(QWidget &view);

} // namespace quorell
