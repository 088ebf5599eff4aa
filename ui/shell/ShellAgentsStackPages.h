#pragma once

#include "models/workspace/Wyrle.h"
#include "viewmodels/shell/PathRoute.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

struct Thread;
enum class AnalyticsEntryPoint;

// The pages of the agents stack besides the agent form. Until the agents
// page, the people page and the draft thread are built, each is an empty widget named for its view
// that carries what it was given as properties of the same names.

struct WyrleAgentsViewInputs
{
    Wyrle wyrle;
    // A binding straight to the stack's path: moves made through it report nothing.
    std::function<QList<PathRoute>()> path;
    std::function<void(QList<PathRoute>)> setPath;
    std::optional<QString> openingRoleId;
    std::optional<AnalyticsEntryPoint> openingEntryPoint;
    // Given true when the form opened for openingRoleId closed without saving.
    std::function<void(bool)> onOpenedFormClosed;
};
// "WyrleAgentsView"; no switcher action.
QWidget *makeWyrleAgentsView(const WyrleAgentsViewInputs &inputs);

// "WyrlePeopleView" with "wyrle".
QWidget *makeWyrlePeopleView(const Wyrle &wyrle);

// "MobileDraftWyrleChatView" with "wyrle", "participantUserIds" and
// "onThreadCreated"; changes of the participants are ignored, and there is
// no switcher, held asset flag or held asset id.
QWidget *makeMobileDraftWyrleChatView(const Wyrle &wyrle, const QSet<QString> &participantUserIds,
                                      std::function<void(const Thread &)> onThreadCreated);

} // namespace quorell
