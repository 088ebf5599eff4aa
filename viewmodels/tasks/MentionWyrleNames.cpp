/*
 * Looks up wyrle names by id behind a switch that only across() turns on, so a default-constructed
 * value answers none to every lookup.
 */
#include "viewmodels/tasks/MentionWyrleNames.h"

#include "models/workspace/Wyrle.h"

namespace quorell {

MentionWyrleNames MentionWyrleNames::across(const QList<Wyrle> &wyrles)
{
    MentionWyrleNames names;
    names.m_names = true;
    for (const Wyrle &wyrle : wyrles) {
        // insert() would replace the name already held, so the check is what lets the first wyrle
        // with an id win.
        if (!names.m_byId.contains(wyrle.id))
            names.m_byId.insert(wyrle.id, wyrle.name);
    }
    return names;
}

std::optional<QString> MentionWyrleNames::forSlackMention(const QString &wyrleId) const
{
    const auto found = m_byId.constFind(wyrleId);
    if (!m_names || found == m_byId.cend())
        return std::nullopt;
    return *found;
}

std::optional<QString> MentionWyrleNames::forTaskMention(const QString &wyrleId) const
{
    if (!m_names)
        return std::nullopt;
    // The fallback applies only to an id that is not listed; a listed wyrle with an empty name
    // gives that empty name.
    return m_byId.value(wyrleId, QStringLiteral("Another wyrle"));
}

} // namespace quorell
