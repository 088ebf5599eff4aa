#pragma once

#include "base/async/Cancellation.h"
#include "base/error/AreaError.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QCoro/QCoroTask>

namespace quorell {

// Why the wyrle list cannot be fetched on its own: the wyrle service is not
// built yet.
class WyrleListUnavailable final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("WyrleListUnavailable"); }
    QString message() const override { return QStringLiteral("The wyrle list can't be loaded right now."); }
};

// The workspace store's wyrle fetch while the wyrle service is not built. It
// fails rather than answer an empty list, which the store would take for the
// server's and show (and save) in place of the wyrles the snapshot gave.
QCoro::Task<QList<Wyrle>> fetchPendingWyrleList(bool force, CancellationToken token);

} // namespace quorell
