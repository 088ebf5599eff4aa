/*
 * Words the captions of the detection rows purely from the values passed in. Each function tests
 * the case that still needs something from the user first and falls through to the plain result.
 */
#include "viewmodels/aiconnections/DetectionTexts.h"

#include "localagent/discovery/DetectedLocalProvider.h"

namespace quorell::detectiontexts {

QString detectedProviderSubtitle(const DetectedLocalProvider &candidate, const std::optional<QString> &grantedPath)
{
    // Must come before the plain key test below, which would match too and hide that a folder was
    // already granted.
    if (candidate.requiresManualKey && grantedPath)
        return candidate.baseURL + QStringLiteral(" • access granted (") + *grantedPath
            + QStringLiteral("), but the key didn't work");
    if (candidate.requiresManualKey)
        return candidate.baseURL + QStringLiteral(" • requires an API key");
    const qsizetype count = candidate.models.size();
    // One model reads " • 1 model", three read " • 3 models"; an empty list falls through to the
    // bare address.
    if (count >= 1)
        return candidate.baseURL + QStringLiteral(" • ") + QString::number(count)
            + (count == 1 ? QStringLiteral(" model") : QStringLiteral(" models"));
    return candidate.baseURL;
}

QString vertexADCCaption(const std::optional<QString> &projectId)
{
    if (!projectId || projectId->isEmpty())
        return QStringLiteral("gcloud credentials found • add a project ID to finish");
    return QStringLiteral("gcloud credentials found • project ") + *projectId;
}

QString awsProfileCaption(const std::optional<QString> &region)
{
    if (!region || region->isEmpty())
        return QStringLiteral("AWS credentials found • add a region to finish");
    return QStringLiteral("AWS credentials found • ") + *region;
}

QString setUpRowSubtitle(const std::optional<QString> &grantedPath, const QString &notFoundSubtitle,
    const QString &grantedSubtitle)
{
    if (!grantedPath)
        return notFoundSubtitle;
    // Copied because replace() edits in place and the parameter is const.
    QString text = grantedSubtitle;
    return text.replace(QStringLiteral("%@"), *grantedPath);
}

} // namespace quorell::detectiontexts
