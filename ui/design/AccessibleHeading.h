#pragma once

class QLabel;

namespace quorell {

// Makes the label a heading to assistive technology, named by its text.
// Call it before the label has text: a label's first text makes and keeps
// its accessible interface.
void markAsAccessibleHeading(QLabel &label);

} // namespace quorell
