#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Asset;
struct AssetFile;
struct AssetRelation;
struct AssetType;

// One labelled fact of the detail form: the label leading, the value trailing.
struct AssetDetailFact
{
    enum class Kind {
        plain,
        // An identifier, in the monospaced face.
        code,
        // An identifier that opens the asset's thread when pressed.
        threadLink,
    };

    QString label{};
    QString value{};
    Kind kind{Kind::plain};

    bool operator==(const AssetDetailFact &) const = default;
};

// "Updated" always; "Source message" and "Run" when their ids are not empty.
// The message id links to the thread only when there is a thread to open.
QList<AssetDetailFact> assetDetailFacts(const Asset &asset, bool canOpenThread);
// The description trimmed of white space and line breaks; none when that is empty.
std::optional<QString> assetContentText(const Asset &asset);

// Which of its states the file list shows: the first that holds, in this order.
enum class AssetFilesState { loading, failed, listed, empty };

AssetFilesState assetFilesState(bool isLoading, bool hasFilesError, const QList<AssetFile> &visibleFiles);
// What the list says when it holds nothing.
QString assetFilesEmptyText(const AssetType &type);
QString assetFilesFailedText();
// The accessible name of a file's open button.
QString assetFilePreviewName(const AssetFile &file);

// "Derived from Moodboard"; "another asset" for a relation without a title.
QString assetRelationLine(const AssetRelation &relation);
QString assetRelationsFailedText();

} // namespace quorell
