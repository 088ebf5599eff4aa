#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

// A file an agent generated, or a pull request a run opened, as a timeline
// card. A file is available through its id (downloaded with the user's
// sign-in) or as an inline image, never through its reported link; a pull
// request only through an https link. Identified by id.
struct ArtifactCardViewModel
{
    struct PullRequestRef
    {
        QString repo{};
        qint64 number{0};

        bool operator==(const PullRequestRef &) const = default;
    };

    // "artifact:" + the card identity.
    QString id{};
    // The given id trimmed, else the local generated-file id.
    QString artifactId{};
    QString name{};
    // Kept only when https.
    std::optional<QUrl> url{};
    std::optional<PullRequestRef> pullRequest{};
    QString statusLabel{};
    QString stateDetail{};
    std::optional<QString> copyValue{};
    QString accessibilityLabel{};
    std::optional<QString> accessibilityHint{};
    std::optional<QString> inlineImageFileId{};
    bool hasAuthenticatedFileIdentity{false};

    // A generated file passes its id, stable identity, name, link, no pull
    // request and, for an image, its id as inline image id; a pull request
    // passes no identity and no inline image id.
    static ArtifactCardViewModel make(const QString &artifactId, const std::optional<QString> &cardIdentity,
        const QString &name, const std::optional<QUrl> &url, const std::optional<PullRequestRef> &pullRequest,
        const std::optional<QString> &inlineImageFileId);

    bool hasOpenAction() const;

    bool operator==(const ArtifactCardViewModel &) const = default;
};

// "local-generated-file-" + SHA-256 of the name and link, so that a file
// without a server id keeps one identity across timeline rebuilds.
QString localGeneratedFileId(const QString &name, const std::optional<QUrl> &url);

} // namespace quorell
