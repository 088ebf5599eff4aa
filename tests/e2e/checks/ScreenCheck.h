#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell::e2e {

// What a person would notice on any screen, checked after every step a road
// takes (Person::look). A step may pass over one of them, with its reason
// (LookChecks::waiveNextLook).
enum class ScreenCheck {
    standIns,         // an empty window, or a bare widget named for a view it stands in for
    cutText,          // a text that needs more room than it is given
    coveredControls,  // controls over one another, or partly outside the window
    contrast,         // text, check-box frames, scroll-bar thumbs and focus rings too faint on what is painted behind
    unexpectedErrors, // an error card the road did not mean to show
    failedRequests,   // a 4xx or 5xx the road did not mean to cause
    pollingGone,      // the same path asked again and again after a 404
    controlNames,     // a control a screen reader cannot name, an icon button with no tooltip
    tabCycle,         // Tab does not reach every control and come back, or is trapped
    accessibleTree,   // a heading, row or card that hides its text or its buttons; a window without its role
};

QString checkName(ScreenCheck check);

// One thing a check found on the screen.
struct Finding
{
    ScreenCheck check;
    QString what;
};

using Findings = QList<Finding>;

} // namespace quorell::e2e
