#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

namespace AssetsAPI {

// The backend's record of one copy of an asset into another wyrle.
struct AssetTransfer
{
    // One file to copy: the source file's sealed bytes become the target file.
    struct File
    {
        QString sourceFileId{};
        QString targetFileId{};
        QString fileName{};
        qint64 sizeBytes = 0;
        // Lowercase hex SHA-256 of the file's plain bytes.
        QString checksum{};
        // The target file was received.
        bool uploaded = false;
        // The source file's sealing scheme and its wyrle key version.
        std::optional<qint64> sourceEncV{};
        std::optional<qint64> sourceKeyVersion{};

        static auto jsonFields(); // AssetTransferRecordsFields.h
        static File fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        friend bool operator==(const File &, const File &) = default;
    };

    // The key material for sealing the files again for the target wyrle.
    struct Crypto
    {
        // A wyrle content key the source files may be sealed under, wrapped
        // (sealed) with the member's account key; base64.
        struct SourceKey
        {
            QString wyrleId{};
            qint64 keyVersion = 0;
            QString wrappedWck{};

            static auto jsonFields(); // AssetTransferRecordsFields.h
            static SourceKey fromJson(const json::Reader &r);
            QJsonObject toJson() const;
            friend bool operator==(const SourceKey &, const SourceKey &) = default;
        };

        // The target wyrle's scheme and key; the wrapped key only where the
        // scheme needs one.
        struct Target
        {
            qint64 encV = 0;
            QString wyrleId{};
            qint64 keyVersion = 0;
            std::optional<QString> wrappedWck{};

            static auto jsonFields(); // AssetTransferRecordsFields.h
            static Target fromJson(const json::Reader &r);
            QJsonObject toJson() const;
            friend bool operator==(const Target &, const Target &) = default;
        };

        // The member the keys are wrapped for.
        QString memberUserId{};
        // The wyrles a file sealed with the account key may be bound to.
        QStringList sourceBindings{};
        QList<SourceKey> sourceKeys{};
        Target target{};

        static auto jsonFields(); // AssetTransferRecordsFields.h
        static Crypto fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        friend bool operator==(const Crypto &, const Crypto &) = default;
    };

    QString transferId{};
    // "awaiting_upload", "committed", "completed", ... as the backend words it.
    QString status{};
    std::optional<QString> targetWyrleId{};
    std::optional<QString> targetThreadId{};
    QString roleId{};
    // Plain text; "server_blind" means the client copies the files.
    QString custody{};
    std::optional<QString> targetAssetId{};
    std::optional<QString> turnId{};
    std::optional<QString> error{};
    QList<File> files{};
    std::optional<Crypto> crypto{};

    static auto jsonFields(); // AssetTransferRecordsFields.h
    static AssetTransfer fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const AssetTransfer &, const AssetTransfer &) = default;
};

// Prepares a copy of an asset into another wyrle, for an agent there.
struct CrossWyrleHandoffRequest
{
    QString targetWyrleId{};
    QString targetThreadId{};
    QString roleId{};
    std::optional<QString> instruction{};
    QString clientMessageId{};

    QJsonObject toJson() const;
    friend bool operator==(const CrossWyrleHandoffRequest &, const CrossWyrleHandoffRequest &) = default;
};

// Finishes a copy once every file is uploaded; without an instruction the
// body is an empty object.
struct TransferFinalizeRequest
{
    std::optional<QString> instruction{};

    QJsonObject toJson() const;
    friend bool operator==(const TransferFinalizeRequest &, const TransferFinalizeRequest &) = default;
};

// One file sealed again and received for the target wyrle.
struct TransferUpload
{
    QString targetFileId{};
    bool uploaded = false;

    static auto jsonFields(); // AssetTransferRecordsFields.h
    static TransferUpload fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const TransferUpload &, const TransferUpload &) = default;
};

} // namespace AssetsAPI

} // namespace quorell
