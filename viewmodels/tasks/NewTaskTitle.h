#pragma once

#include <QtCore/QString>

namespace quorell {

// The title a typed text adds a task with: split at Unicode White_Space,
// empty pieces dropped, the rest joined by single spaces.
QString normalizedTaskTitle(QStringView typed);
// Whether two normalized titles are the same text (canonically equivalent),
// so that a retry of one reuses the other's idempotency key.
bool isSameTaskTitle(QStringView a, QStringView b);
// A fresh idempotency key for adding a task: a random version 4 UUID in its
// lower-case 36-character form.
QString newTaskIdempotencyKey();

} // namespace quorell
