#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The life of an external share link: a draft, its sealed files, activation
// and revocation. The states are the backend's free text.
namespace AssetsAPI {

// Creates a share draft; the manifest is sealed with the link's key first.
struct CreateExternalShareRequest
{
    // One file offered, with the size its ciphertext will have.
    struct File
    {
        QString sourceFileId{};
        std::optional<QString> checksum{};
        qint64 ciphertextSize = 0;

        QJsonObject toJson() const;
        friend bool operator==(const File &, const File &) = default;
    };

    QDateTime expiresAt{};
    bool allowDownload = false;
    QString grantSecret{};
    QString encryptedShareManifest{};
    QList<File> files{};
    QStringList reviewedFileIds{};

    QJsonObject toJson() const;
    friend bool operator==(const CreateExternalShareRequest &, const CreateExternalShareRequest &) = default;
};

// A share that is not active yet, with one upload slot per file.
struct ExternalShareDraft
{
    struct File
    {
        QString id{};
        qint64 position = 0;
        qint64 ciphertextSize = 0;
        bool uploaded = false;

        static auto jsonFields(); // ExternalShareRecordsFields.h
        static File fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        friend bool operator==(const File &, const File &) = default;
    };

    QString id{};
    QString state{};
    QList<File> files{};

    static auto jsonFields(); // ExternalShareRecordsFields.h
    static ExternalShareDraft fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const ExternalShareDraft &, const ExternalShareDraft &) = default;
};

// One sealed file received into its slot.
struct ExternalShareUpload
{
    QString id{};
    bool uploaded = false;

    static auto jsonFields(); // ExternalShareRecordsFields.h
    static ExternalShareUpload fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const ExternalShareUpload &, const ExternalShareUpload &) = default;
};

// The share made live; the viewer URL is kept as the text received.
struct ExternalShareActivation
{
    QString id{};
    QString state{};
    QDateTime expiresAt{};
    QString viewerUrl{};

    static auto jsonFields(); // ExternalShareRecordsFields.h
    static ExternalShareActivation fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const ExternalShareActivation &, const ExternalShareActivation &) = default;
};

// The backend's answer to revoking an external share link.
struct ExternalShareRevocation
{
    QString id{};
    QString state{};

    static auto jsonFields(); // ExternalShareRecordsFields.h
    static ExternalShareRevocation fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const ExternalShareRevocation &, const ExternalShareRevocation &) = default;
};

} // namespace AssetsAPI

} // namespace quorell
