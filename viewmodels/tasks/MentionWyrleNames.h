#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Wyrle;

// Which wyrle a mention row names in its caption. A single wyrle's page names
// none; the "On me" page names the mention's wyrle from the page's wyrles.
class MentionWyrleNames
{
public:
    // Names nothing: a single wyrle's page.
    MentionWyrleNames() = default;
    // The first of wyrles with each id names it.
    static MentionWyrleNames across(const QList<Wyrle> &wyrles);

    // A Slack mention of a wyrle the page does not list names none.
    std::optional<QString> forSlackMention(const QString &wyrleId) const;
    // A connected-app mention of a wyrle the page does not list reads
    // "Another wyrle".
    std::optional<QString> forTaskMention(const QString &wyrleId) const;

    friend bool operator==(const MentionWyrleNames &, const MentionWyrleNames &) = default;

private:
    bool m_names = false;
    QHash<QString, QString> m_byId;
};

} // namespace quorell
