#pragma once

#include "models/tasks/CreateTaskDraft.h"

#include <QtCore/QList>

namespace quorell {

// One draft per open list item of content ("- x", "* [ ] x", "1. x", "2) x"),
// in line order: items checked done are skipped, "**bold**" titles unwrapped,
// whitespace collapsed, titles cut to 240 scalars, case-insensitive repeats
// dropped, at most 20 drafts. Each call gives fresh ids.
QList<CreateTaskDraft> taskDrafts(QStringView content);

} // namespace quorell
