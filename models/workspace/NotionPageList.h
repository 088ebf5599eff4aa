#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One Notion page shared with the app. Identified by `id`; a chosen one is
// kept in the binding's resources with the same id and title.
struct NotionPageChoice
{
    QString id{};
    QString title{};
    // The page this one lies in; absent at the top. Choosing a parent
    // includes its children.
    std::optional<QString> parentId{};

    static NotionPageChoice fromJson(const json::Reader &r);
    bool operator==(const NotionPageChoice &) const = default;
};

// The Notion pages shared with the app.
struct NotionPageList
{
    QList<NotionPageChoice> pages{};
    // More pages exist: the list holds only the 100 most recently edited
    // ones or, for a search, the first 100 matches.
    bool more = false;

    static NotionPageList fromJson(const json::Reader &r);
    bool operator==(const NotionPageList &) const = default;
};

} // namespace quorell
