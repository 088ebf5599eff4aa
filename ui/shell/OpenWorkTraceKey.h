#pragma once

#include <QtCore/QLatin1StringView>

#include <functional>

namespace quorell {

struct WorkTraceTarget;

// How a screen inside the desktop content opens a turn's work trace in the
// details column. The layout publishes it on the content column; a screen
// finds it up its parents (`focus::find`), as values handed down a view tree.
struct OpenWorkTraceKey
{
    using Value = std::function<void(const WorkTraceTarget &)>;
    static constexpr QLatin1StringView name{"OpenWorkTraceKey"};
};

} // namespace quorell
