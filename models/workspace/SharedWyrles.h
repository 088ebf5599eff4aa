#pragma once

#include "models/workspace/Wyrle.h"

#include <QtCore/QList>

namespace quorell {

// The shared wyrles among `wyrles`, in order: where a thread can be shared
// as a proposal.
QList<Wyrle> filterSharedWyrles(const QList<Wyrle> &wyrles);

} // namespace quorell
