#pragma once

#include <QtCore/QString>

namespace quorell {

// Writes line and a line end to the process's standard output at once: the
// lines a developer follows in the terminal the app was started from.
void printToStandardOutput(const QString &line);

} // namespace quorell
