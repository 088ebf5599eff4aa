#pragma once

#include "models/workspace/ThreadSearch.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The bodies the thread endpoints send and the search reply. Optional
// fields are left out when absent, never written as null.
namespace ThreadsAPI {

// A new thread in a wyrle.
struct CreateThreadRequest
{
    QString wyrleId{};
    std::optional<QString> title{};
    std::optional<QString> agentId{};
    // An empty list is written as [].
    std::optional<QStringList> participantUserIds{};

    QJsonObject toJson() const;
};

// The changes to apply; an absent field leaves that property as it is.
struct UpdateThreadRequest
{
    std::optional<QString> title{};
    std::optional<QString> agentId{};
    std::optional<bool> isPinned{};
    std::optional<bool> isArchived{};

    QJsonObject toJson() const;
};

struct SearchThreadsRequest
{
    QString query{};
    QString wyrleId{};
    bool includeArchived = false;

    QJsonObject toJson() const;
};

struct SearchThreadsResponse
{
    QList<ThreadSearchResult> results{};

    static SearchThreadsResponse fromJson(const json::Reader &r);
};

struct AddThreadParticipantRequest
{
    QString userId{};

    QJsonObject toJson() const;
};

} // namespace ThreadsAPI

} // namespace quorell
