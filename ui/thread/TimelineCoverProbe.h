#pragma once

#include "ui/thread/TimelineCoverReader.h"

#include <QtCore/QPointer>

namespace quorell {

// Answers whether the thread screen's timeline is hidden from the person: the
// screen makes one and keeps it for its whole life. It never keeps the probe
// view alive. Main thread only.
class TimelineCoverProbe
{
public:
    // Absent until a reader made its view, and again once that view is gone.
    QPointer<TimelineCoverReader::ProbeView> view;

    // Uncovered only while the application is active and the view sits in
    // the focused window, which is neither minimised nor carrying a modal
    // dialog; asked afresh each time.
    bool isCovered() const;
};

} // namespace quorell
