#pragma once

#include <QtCore/QString>

namespace quorell {

// How long an interval lasted, in words with full unit names and at most two
// units: "1 second", "59 seconds", "3 minutes", "1 hour, 2 minutes". Under a
// minute it counts whole seconds (at least 1); from a minute on, whole minutes
// and hours. English, the only language the app ships.
QString elapsedPhrase(double seconds);

} // namespace quorell
