/*
 * Picks the target kind by the key's prefix and keeps the rest whole, so "new:a:b" gives the wyrle
 * id "a:b".
 */
#include "api/drafts/DraftTarget.h"

namespace quorell {

std::optional<DraftTarget> DraftTarget::fromKey(QStringView key)
{
    static constexpr QStringView threadPrefix = u"thread:";
    static constexpr QStringView wyrlePrefix = u"new:";
    if (key.startsWith(threadPrefix))
        return thread(key.mid(threadPrefix.size()).toString());
    if (key.startsWith(wyrlePrefix))
        return wyrle(key.mid(wyrlePrefix.size()).toString());
    return std::nullopt;
}

} // namespace quorell
