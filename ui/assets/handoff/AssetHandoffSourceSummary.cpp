/*
 * Builds a card about the asset being sent and can show it side by side or stacked. The
 * constructor creates the identity block and the review row but places neither; setCompact() does
 * all the placing, and the constructor ends by calling it for the wide form. Assistive technology
 * gets one label for the whole card.
 */
#include "ui/assets/handoff/AssetHandoffSourceSummary.h"

#include "models/assets/Asset.h"
#include "ui/assets/handoff/AssetHandoffLabelRow.h"
#include "ui/cards/AssetCardViews.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/handoff/AssetHandoffSheetPresentation.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

AssetHandoffSourceSummary::AssetHandoffSourceSummary(const Asset &asset,
    const AssetHandoffSheetPresentation &presentation, const AssetCardViews &views, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_identity(new QWidget(this))
{
    setObjectName(QStringLiteral("asset-handoff-source"));
    setAccessibleName(presentation.sourceAccessibilityLabel);
    m_layout->setContentsMargins(0, 0, 0, 0);

    auto *identity = new QHBoxLayout(m_identity);
    identity->setContentsMargins(0, 0, 0, 0);
    identity->setSpacing(12);
    QWidget *thumbnail = views.thumbnail(asset.type, false, 40, 40, asset, m_identity);
    thumbnail->setFixedSize(40, 40);
    identity->addWidget(thumbnail, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title =
        screenLabel(presentation.sourceTitle, appBodyMedium(this), StoneColor::text, Qt::AlignLeft, m_identity);
    title->setObjectName(QStringLiteral("asset-handoff-source-title"));
    texts->addWidget(title);
    texts->addWidget(screenLabel(presentation.sourceTypeLabel, appCaption(this), StoneColor::textTertiary,
        Qt::AlignLeft, m_identity));
    identity->addLayout(texts, 1);

    // Only an approved asset gets the seal; every other status gets the warning triangle. The row
    // has to exist before the loop below, which hides just the descendants present at that moment.
    m_review = new AssetHandoffLabelRow(asset.status == AssetStatus::approved
            ? QStringLiteral("checkmark.seal.fill")
            : QStringLiteral("exclamationmark.triangle.fill"),
        presentation.reviewLabel, appCaption(this), StoneColor::textTertiary, this);
    m_review->setObjectName(QStringLiteral("asset-handoff-source-review"));
    m_review->setAccessibleName(presentation.reviewAccessibilityLabel);
    // The card is read as one sentence, never bit by bit.
    for (QWidget *child : findChildren<QWidget *>())
        hideFromAccessibility(*child);
    // This call is needed even though wide is the default, because until now the outer layout is
    // empty.
    setCompact(false);
}

void AssetHandoffSourceSummary::setCompact(bool compact)
{
    m_compact = compact;
    // Empties the layout so that the items can be added again in the other arrangement. Deleting a
    // layout item leaves its widget alive, so the identity block and review row are reused; the
    // wide form's spacer goes with its item.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    if (compact) {
        m_layout->setDirection(QBoxLayout::TopToBottom);
        m_layout->setSpacing(4);
        m_layout->addWidget(m_identity);
        m_layout->addWidget(m_review);
    } else {
        m_layout->setDirection(QBoxLayout::LeftToRight);
        // The gap comes from the explicit 12-pixel spacer below, so the layout's own spacing is 0;
        // otherwise it could add to that gap.
        m_layout->setSpacing(0);
        // With the only stretch, the identity block takes the spare width and the review row keeps
        // its own size at the top right.
        m_layout->addWidget(m_identity, 1);
        m_layout->addSpacing(12);
        m_layout->addWidget(m_review, 0, Qt::AlignRight | Qt::AlignTop);
    }
}

} // namespace quorell
