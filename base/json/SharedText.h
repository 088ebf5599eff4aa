#pragma once

#include <QtCore/QString>

namespace quorell::json {

// A short text that many records repeat (a metadata key, a person's id, a
// model's name) given back as the copy this thread kept when it met it
// before, so that a long list holds it once. A text longer than 40 UTF-16
// units is given back as it is; the thread forgets what it kept once it
// keeps 1,024 texts.
QString sharedText(QString text);

} // namespace quorell::json
