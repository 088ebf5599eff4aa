/*
 * Builds a fixed-height line from a symbol, a set phrase and the optional title, then paints its
 * outline itself. The view model is read once in the constructor, so a changed entry needs a new
 * row.
 */
#include "ui/cards/AssetProposalDeletedTimelineRow.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

// A title of Launch plan gives "Proposal deleted, Launch plan"; without one the phrase stands
// alone.
QString AssetProposalDeletedTimelineRow::accessibilityLabel(const AssetTimelineCardViewModel &viewModel)
{
    QString label = QStringLiteral("Proposal deleted");
    if (viewModel.title)
        label += QStringLiteral(", ") + *viewModel.title;
    return label;
}

AssetProposalDeletedTimelineRow::AssetProposalDeletedTimelineRow(AssetTimelineCardViewModel viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
{
    // Named by its accessibility identifier.
    setObjectName(QStringLiteral("asset-proposal-deleted"));
    // Reads the member, as the parameter has been moved from.
    setAccessibleName(accessibilityLabel(m_viewModel));
    setMaximumWidth(maximumRowWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    QLabel *trash = symbolLabel(u"trash", TextStyle::body, StoneColor::textTertiary, this);
    // The row's accessible name already says what the symbol shows.
    hideFromAccessibility(*trash);
    row->addWidget(trash);
    QLabel *deleted = timelineRowLabel(appBodyMedium(this), StoneColor::textTertiary, this);
    deleted->setWordWrap(false);
    deleted->setText(QStringLiteral("Proposal deleted"));
    row->addWidget(deleted);
    if (m_viewModel.title) {
        auto *title =
            new LinkPreviewLineLabel(*m_viewModel.title, appCaption(this), StoneColor::textSecondary, 1, this);
        title->setObjectName(QStringLiteral("asset-title"));
        row->addWidget(title, 1);
    } else {
        // Takes the spare width the title would have filled, keeping symbol and phrase at the
        // leading edge.
        row->addStretch(1);
    }
}

void AssetProposalDeletedTimelineRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn along the inside of the edge, so the widget's bounds don't clip the line.
    strokeInsideEdge(painter, QRectF(rect()), 12, stoneColor(StoneColor::border, *this));
}

} // namespace quorell
