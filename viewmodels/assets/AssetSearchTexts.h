#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

struct Asset;

// The texts the asset library searches, folded (letter case, diacritics,
// width) once when they change, so that each keystroke folds only its query.
class AssetSearchTexts
{
public:
    // The titles and descriptions of the listed assets; read texts of assets
    // no longer listed go too.
    void setAssets(const QList<Asset> &assets);
    void setReadText(const QString &assetId, const QString &text);
    void clearReadTexts();

    // A query as these texts are folded.
    static QString fold(const QString &query);
    // Whether the listed asset's folded texts hold the folded query; false
    // for an asset not listed.
    bool contains(const QString &assetId, const QString &foldedQuery) const;

private:
    struct Folded
    {
        QString title;
        QString description;
        QString readText;
    };
    QHash<QString, Folded> m_byId;
};

} // namespace quorell
