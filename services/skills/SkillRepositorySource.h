#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

// Where repository skills come from: a code host's REST contents API and the
// files its listings point at, read without credentials. Configuration, so
// that tests point it at a server on this machine; github() is the real one.
struct SkillRepositorySource
{
    // The REST API's base address; the contents path goes after it.
    QUrl apiBaseURL{};
    // The host of the repository web pages whose addresses users paste.
    QString repositoryWebHost{};
    // Hosts that a listing's https download addresses may name, beside the
    // API's own origin. No other address is fetched, so a listing cannot send
    // this machine to a server of its choice (one on the local network).
    QStringList downloadHosts{};
    // Bounds of one import: what is read of a listing and of each file, and
    // how many files are fetched at most. A longer file is skipped; a longer
    // listing does not read.
    qint64 maxListingBytes = 4 * 1024 * 1024;
    qint64 maxSkillFileBytes = 1024 * 1024;
    int maxSkillFiles = 100;

    static SkillRepositorySource github();
    // GitHub's addresses read through another API where one is named (a
    // development run's own server), whose origin then serves the files too.
    static SkillRepositorySource github(const std::optional<QString> &apiBaseURLOverride);

    // The contents API address of the folder that a pasted address names:
    // "owner/repo", optionally after the web host, or
    // "owner/repo/tree/branch/folder..." (the branch as the "ref" query item).
    // A branch without a folder is ignored. Nothing when fewer than two parts
    // are given or a part cannot be one path segment (empty, "." or "..").
    std::optional<QUrl> contentsAPIURL(const QString &repositoryURL) const;

    // Whether a listing's download address may be fetched: one of the API's
    // own origin, or https on one of downloadHosts at the default port.
    bool allowsDownload(const QUrl &url) const;
};

} // namespace quorell
