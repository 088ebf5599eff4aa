#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One CI check of a pull request. Read only.
struct PullRequestCheck
{
    QString name{};
    QString status{};
    std::optional<QString> url{};

    // Its identity in lists: name + ":" + status, so the URL does not count.
    QString id() const;

    static PullRequestCheck fromJson(const json::Reader &r);
    friend bool operator==(const PullRequestCheck &, const PullRequestCheck &) = default;
};

// The CI checks of one pull request, as an artifact card shows them. Every
// field falls back to its default on a missing, null or mistyped value;
// only a reply that is no object fails.
struct PullRequestChecksSummary
{
    QString state = QStringLiteral("none");
    qint64 total = 0;
    qint64 passed = 0;
    qint64 failed = 0;
    qint64 running = 0;
    // Read as a whole: one check that does not read empties the list.
    QList<PullRequestCheck> checks{};

    static PullRequestChecksSummary fromJson(const json::Reader &r);
    friend bool operator==(const PullRequestChecksSummary &, const PullRequestChecksSummary &) = default;
};

} // namespace quorell
