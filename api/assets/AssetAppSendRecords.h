#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

namespace AssetsAPI {

// Sends an asset to a connected app ("notion", "google_docs", "google_slides").
struct AppSendRequest
{
    // One stored file of the asset that goes along.
    struct File
    {
        QString sourceFileId{};
        std::optional<QString> checksum{};

        QJsonObject toJson() const;
        friend bool operator==(const File &, const File &) = default;
    };

    QString app{};
    QString title{};
    QString markdown{};
    std::optional<QString> parentPageId{};
    QList<File> files{};
    std::optional<QString> contentFileId{};
    QString connectedAccountId{};

    QJsonObject toJson() const;
    friend bool operator==(const AppSendRequest &, const AppSendRequest &) = default;
};

// The app's answer; an external URL that is not a URL fails the reply.
struct AppSendResult
{
    QString status{};
    QString app{};
    std::optional<QUrl> externalURL{};

    static auto jsonFields(); // AssetAppSendRecordsFields.h
    static AppSendResult fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const AppSendResult &, const AppSendResult &) = default;
};

// Turns an asset into a Slack draft for a channel.
struct SlackDraftRequest
{
    QString channelId{};
    QString text{};
    QList<AppSendRequest::File> files{};
    QString connectedAccountId{};

    QJsonObject toJson() const;
    friend bool operator==(const SlackDraftRequest &, const SlackDraftRequest &) = default;
};

// The draft made; an external URL that is not a URL fails the reply.
struct SlackDraftAnswer
{
    QString draftId{};
    QString status{};
    std::optional<QString> errorCode{};
    std::optional<QUrl> externalURL{};

    static auto jsonFields(); // AssetAppSendRecordsFields.h
    static SlackDraftAnswer fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const SlackDraftAnswer &, const SlackDraftAnswer &) = default;
};

} // namespace AssetsAPI

} // namespace quorell
