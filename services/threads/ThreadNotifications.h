#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QLatin1StringView>

namespace quorell {

// A thread was created here; the sidebar shows it before its list reloads.
struct DidCreateThread
{
    static constexpr QLatin1StringView name{"didCreateThread"};
    Thread thread;
};

// A changed thread was applied to the workspace store.
struct DidUpdateThread
{
    static constexpr QLatin1StringView name{"didUpdateThread"};
    Thread thread;
};

} // namespace quorell
