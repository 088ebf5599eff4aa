#pragma once

#include "viewmodels/activity/ActivityPageState.h"

class QWidget;

namespace quorell {

class ActivityPageModel;
struct ActivityAgentReply;
class ActivityItem;
struct ActivityTurn;

// What every row of the Activity page reads and acts through: the page's
// state, its activity model, its thread lookup and its actions.
struct ActivityRowContext
{
    ActivityPageModel &page;
    // The one-column layout of a narrow window (no Stop buttons).
    bool compact = false;
};

// The row builders. Rows are keyed by the item's id: `reused` is the widget
// this builder returned for the same id at the last redraw (null the first
// time). A builder updates it in place and returns it, or returns a new
// widget made under `parent`, and the page deletes the one it replaced.

// A row of the "Waiting for you" section; an item of another section gives
// an empty row.
QWidget *makeWaitingRow(const ActivityItem &item, ActivityRowContext &context, QWidget *reused, QWidget *parent);

// The stores whose load failure has its row after the waiting items, in the
// order the rows come (ActivityStoreFailure).
QWidget *makeStoreFailureRow(ActivityStoreFailure failure, ActivityRowContext &context, QWidget *reused,
    QWidget *parent);

// A running turn of the "Moving" section.
QWidget *makeMovingRow(const ActivityTurn &turn, ActivityRowContext &context, QWidget *reused, QWidget *parent);
// An unread reply of the "Finished" section, with its notice line.
QWidget *makeFinishedRow(const ActivityAgentReply &reply, ActivityRowContext &context, QWidget *reused,
    QWidget *parent);
// A reply that stopped on a problem, for the waiting section: its headline,
// its card (the provider setup card when its error asks for one) and its
// notice line.
QWidget *makeProblemRow(const ActivityAgentReply &reply, ActivityRowContext &context, QWidget *reused, QWidget *parent);

} // namespace quorell
