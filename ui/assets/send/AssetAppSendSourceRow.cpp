/*
 * Builds the whole row once in its constructor: a square thumbnail if one is supplied, then a
 * column holding the asset's title over its caption. The same two strings are joined into the
 * accessible name. The row has no update path, so a changed asset needs a new row.
 */
#include "ui/assets/send/AssetAppSendSourceRow.h"

#include "models/assets/Asset.h"
#include "ui/cards/AssetCardViews.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/send/AssetAppSendTexts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kAppSendThumbnailSide = 40;

} // namespace

AssetAppSendSourceRow::AssetAppSendSourceRow(const Asset &asset, const AssetCardViews &views, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("asset-app-send-source"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The result is tested for null: without a thumbnail no item is added, and the texts start at
    // the row's left edge.
    if (QWidget *thumbnail =
            views.thumbnail(asset.type, false, kAppSendThumbnailSide, kAppSendThumbnailSide, asset, this)) {
        thumbnail->setFixedSize(kAppSendThumbnailSide, kAppSendThumbnailSide);
        row->addWidget(thumbnail, 0, Qt::AlignVCenter);
    }
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    // Fetched once, so the caption on screen and the one read aloud can't differ.
    const QString caption = assetappsend::sourceCaption(asset);
    texts->addWidget(screenLabel(asset.title, appBodyMedium(this), StoneColor::text, Qt::AlignLeft, this));
    texts->addWidget(screenLabel(caption, appCaption(this), StoneColor::textTertiary, Qt::AlignLeft, this));
    row->addLayout(texts, 1);
    setAccessibleName(asset.title + QStringLiteral(", ") + caption);
}

} // namespace quorell
