#include "base/json/SharedText.h"

#include <QtCore/QSet>

namespace quorell::json {

namespace {

constexpr qsizetype longestShared = 40;
constexpr qsizetype mostKept = 1024;

} // namespace

QString sharedText(QString text)
{
    if (text.isEmpty() || text.size() > longestShared)
        return text;
    // Each thread its own, so that no thread counts references to another's.
    thread_local QSet<QString> kept;
    if (const auto found = kept.constFind(text); found != kept.cend())
        return *found;
    if (kept.size() >= mostKept)
        kept.clear();
    kept.insert(text);
    return text;
}

} // namespace quorell::json
