#pragma once

#include <QtCore/QString>

class QLabel;
class QWidget;

namespace quorell {

// The heading of a section of the tasks page ("Mentions in Slack", "Still on
// today?"), a heading to assistive technology, in plain text.
QLabel *taskSectionHeading(const QString &text, QWidget *parent);

} // namespace quorell
