#pragma once

#include <QtCore/QString>

namespace quorell {

// The system's sentence for an errno value ("No such file or directory"),
// safe on any thread.
QString systemErrorText(int error);

} // namespace quorell
