#pragma once

#include <QtCore/QString>

class QDateTime;

namespace quorell {

// How long ago (or how far ahead) date lies from now, in the largest whole
// calendar unit with words for the nearest ones: "now", "42 seconds ago",
// "3 hours ago", "yesterday", "4 days ago", "last week", "2 weeks ago",
// "last month", "in 5 minutes", "tomorrow", "next year". Units are counted
// on the local calendar.
QString assetNamedRelativeDateText(const QDateTime &date, const QDateTime &now);

} // namespace quorell
