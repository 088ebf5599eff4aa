/*
 * Turns an asset, its files and its relations into the words and states a detail view shows. The
 * functions keep nothing between calls. The file list is first reduced to one state, and the empty
 * and failed states each have their own sentence here.
 */
#include "viewmodels/assets/AssetDetailSectionContent.h"

#include "base/text/Whitespace.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetRelation.h"
#include "viewmodels/assets/AssetRelativeDate.h"

namespace quorell {

namespace {

// An absent id and an empty one count alike, so neither yields a row without a value.
bool assetDetailHasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QList<AssetDetailFact> assetDetailFacts(const Asset &asset, bool canOpenThread)
{
    using Kind = AssetDetailFact::Kind;
    QList<AssetDetailFact> facts{{QStringLiteral("Updated"), assetAbsoluteDateText(asset.updatedAt), Kind::plain}};
    if (assetDetailHasText(asset.sourceMessageId)) {
        // The message opens its thread, not the message itself.
        const bool linked = canOpenThread && asset.threadId;
        // With a thread id but canOpenThread false, the message id is still listed, as code. The
        // value is the message id in both cases, so the fact itself does not carry the thread's
        // id.
        facts.append(
            {QStringLiteral("Source message"), *asset.sourceMessageId, linked ? Kind::threadLink : Kind::code});
    }
    if (assetDetailHasText(asset.sourceRunId))
        facts.append({QStringLiteral("Run"), *asset.sourceRunId, Kind::code});
    return facts;
}

std::optional<QString> assetContentText(const Asset &asset)
{
    return text::trimmedNonEmpty(asset.description);
}

AssetFilesState assetFilesState(bool isLoading, bool hasFilesError, const QList<AssetFile> &visibleFiles)
{
    // A failed load can leave the list empty too, so the error is asked about before emptiness;
    // otherwise a failure would read as an asset without files.
    if (isLoading)
        return AssetFilesState::loading;
    if (hasFilesError)
        return AssetFilesState::failed;
    return visibleFiles.isEmpty() ? AssetFilesState::empty : AssetFilesState::listed;
}

QString assetFilesEmptyText(const AssetType &type)
{
    return type.rawValue == u"external_link" ? QStringLiteral("A link; nothing is stored.")
                                             : QStringLiteral("No files.");
}

QString assetFilesFailedText()
{
    return QStringLiteral("Couldn't load the files.");
}

QString assetFilePreviewName(const AssetFile &file)
{
    return QStringLiteral("Preview ") + file.fileName;
}

QString assetRelationLine(const AssetRelation &relation)
{
    return label(relation.relation) + u' ' + relation.relatedTitle.value_or(QStringLiteral("another asset"));
}

QString assetRelationsFailedText()
{
    return QStringLiteral("Couldn't load where this came from.");
}

} // namespace quorell
