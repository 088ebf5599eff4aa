#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct DetectedLocalProvider;

// The sentences of the first step's detection rows. Pure functions.
namespace detectiontexts {

// The server's address, then what it needs or offers: a key, the key that
// did not work under a granted folder, or its number of models.
QString detectedProviderSubtitle(const DetectedLocalProvider &candidate, const std::optional<QString> &grantedPath);
// "gcloud credentials found • project …", or the ask for a project.
QString vertexADCCaption(const std::optional<QString> &projectId);
// "AWS credentials found • …" with the region, or the ask for one.
QString awsProfileCaption(const std::optional<QString> &region);
// grantedSubtitle with "%@" replaced by the path when one is granted, else notFoundSubtitle.
QString setUpRowSubtitle(const std::optional<QString> &grantedPath, const QString &notFoundSubtitle,
    const QString &grantedSubtitle);

// The texts of the set-up rows.
inline constexpr auto gatewayNotFound = "Not found on its default port. Set up access if it's running on a custom one.";
inline constexpr auto gatewayGranted =
    "Access granted (%@), but it's still not reachable. Make sure it's running, then click Detect.";
inline constexpr auto awsNotFound = "No AWS credentials readable yet. Set up access if you've configured the AWS CLI.";
inline constexpr auto awsGranted = "Access granted (%@), but no profile with static keys was found there. "
                                   "IAM Identity Center (SSO) profiles keep no keys on disk.";
inline constexpr auto gcloudNotFound =
    "No gcloud credentials readable yet. Set up access if you've run `gcloud auth application-default login`.";
inline constexpr auto gcloudGranted = "Access granted (%@), but no Application Default Credentials were found there.";
inline constexpr auto notFoundLine =
    "No local servers found on known ports. If yours runs on another port, enter it below.";

} // namespace detectiontexts

} // namespace quorell
