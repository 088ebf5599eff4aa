/*
 * Shows an asset as a 40 by 40 thumbnail beside its title and caption, and presents the row to
 * assistive technology as one element. The constructor makes the children first, then hides them
 * from accessibility and finally calls setCaption, which can be called again later to change the
 * caption.
 */
#include "ui/assets/AssetSheetSourceRow.h"

#include "models/assets/Asset.h"
#include "ui/cards/AssetCardViews.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

AssetSheetSourceRow::AssetSheetSourceRow(const Asset &asset, const QString &caption, const AssetCardViews &views,
    QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QWidget *thumbnail = views.thumbnail(asset.type, false, 40, 40, asset, this);
    thumbnail->setFixedSize(40, 40);
    row->addWidget(thumbnail, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = screenLabel(asset.title, appBodyMedium(this), StoneColor::text, Qt::AlignLeft, this);
    texts->addWidget(m_title);
    m_caption = screenLabel(caption, appCaption(this), StoneColor::textTertiary, Qt::AlignLeft, this);
    texts->addWidget(m_caption);
    row->addLayout(texts, 1);
    // One element, never read bit by bit.
    for (QWidget *child : findChildren<QWidget *>())
        hideFromAccessibility(*child);
    // The label already has this text, but the call also hides an empty caption and gives the row
    // its accessible name.
    setCaption(caption);
}

void AssetSheetSourceRow::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    // The title "Plan" with the caption "Draft" reads "Plan, Draft"; without a caption it is just
    // "Plan", with no comma left over.
    setAccessibleName(caption.isEmpty() ? m_title->text() : m_title->text() + QStringLiteral(", ") + caption);
}

} // namespace quorell
