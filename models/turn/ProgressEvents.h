#pragma once

#include "models/turn/TurnProgressEvent.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

struct TurnStateInner;

// The events that lead from one snapshot's inner state to the next: answer
// events, planning events, tool starts (in the map's order), then the task
// list. A null previous state counts as empty; new text is cleaned of agent
// markup.
QList<TurnProgressEvent> progressEvents(const TurnStateInner *previous, const TurnStateInner &current);

// A streamed piece of text without agent markup; empty when nothing is left
// to show. The sanitizer trims, which would glue the piece to the text around
// it ("more" + "text"), so the piece keeps its own edge whitespace.
QString cleanedPiece(const QString &piece);

} // namespace quorell
