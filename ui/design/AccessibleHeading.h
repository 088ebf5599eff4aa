#pragma once

class QLabel;

namespace quorell {

// Makes the label a heading to assistive technology, named by its text.
// Call it before the label is first shown.
void markAsAccessibleHeading(QLabel &label);

} // namespace quorell
