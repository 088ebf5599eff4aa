#pragma once

class QEvent;
class QWidget;

namespace quorell {

// Shows or hides a section of the tasks page. A section not yet placed in a
// parent is only ever hidden, never shown as a window of its own; call
// placedSection from its changeEvent so that it shows once it is placed.
void showSection(QWidget &section, bool shows);
// Whether event placed the section in a parent: it should show itself again.
bool placedSection(const QEvent &event);

} // namespace quorell
