#include "ui/activity/ActivityRows.h"

#include <QtWidgets/QWidget>

namespace quorell {

// A plain row for each waiting item until the waiting rows are drawn.
QWidget *makeWaitingRow(const ActivityItem &, ActivityRowContext &, QWidget *reused, QWidget *parent)
{
    if (reused)
        return reused;
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("activity-waiting-row"));
    row->setMinimumHeight(24);
    return row;
}

QWidget *makeStoreFailureRow(ActivityStoreFailure, ActivityRowContext &, QWidget *reused, QWidget *parent)
{
    if (reused)
        return reused;
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("activity-store-failure-row"));
    return row;
}

} // namespace quorell
