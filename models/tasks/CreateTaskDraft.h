#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

// A task not yet created: edited in the review sheet, then sent to the task
// endpoints. Identified by id, which is local and never sent; two drafts are
// equal when their title and notes are.
struct CreateTaskDraft
{
    QUuid id{};
    QString title{};
    std::optional<QString> body{};

    QJsonObject toJson() const;

    // The list to send, titles collapsed to single spaces and notes trimmed;
    // nullopt when the list may not be sent (empty, more than 20, an empty,
    // too long or repeated title, or too long notes).
    static std::optional<QList<CreateTaskDraft>> normalizedDrafts(const QList<CreateTaskDraft> &drafts);

    bool operator==(const CreateTaskDraft &other) const { return title == other.title && body == other.body; }
};

} // namespace quorell
