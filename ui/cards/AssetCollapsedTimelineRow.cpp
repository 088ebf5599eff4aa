/*
 * Turns a view model, fixed at construction, into a one-line button. The static functions derive
 * the words, and the visible labels and the accessible name both draw on them, so what is seen and
 * what is read out stay in step. The child labels let the mouse through, so a click anywhere lands
 * on the button, which runs the expand callback and then announces the asset's name.
 */
#include "ui/cards/AssetCollapsedTimelineRow.h"

#include "models/assets/AssetAvailability.h"
#include "models/assets/AssetLabels.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"
#include "ui/thread/ParticipantChip.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

std::optional<QString> AssetCollapsedTimelineRow::typeLabel(const AssetTimelineCardViewModel &viewModel)
{
    if (!viewModel.assetType)
        return std::nullopt;
    return humanizedSnakeCase(viewModel.assetType->rawValue);
}

// Only the title's presence is tested, so an empty title still wins over the type.
QString AssetCollapsedTimelineRow::name(const AssetTimelineCardViewModel &viewModel)
{
    if (viewModel.title)
        return *viewModel.title;
    return typeLabel(viewModel).value_or(QStringLiteral("Asset"));
}

// A finished proposal hides the asset's status: approved gives "Approved by everyone" whatever the
// status is. An open proposal has no words of its own and falls through to the status. The badge
// is always asked as if the asset were readable, so this text doesn't vary with the viewer's
// access.
std::optional<QString> AssetCollapsedTimelineRow::stateText(const AssetTimelineCardViewModel &viewModel)
{
    if (viewModel.proposalStatus) {
        switch (*viewModel.proposalStatus) {
        case AssetProposalStatus::approved:
            return QStringLiteral("Approved by everyone");
        case AssetProposalStatus::withdrawn:
            return QStringLiteral("Proposal withdrawn");
        case AssetProposalStatus::deleted:
            return QStringLiteral("Proposal deleted");
        case AssetProposalStatus::open:
            break;
        }
    }
    if (!viewModel.status)
        return std::nullopt;
    // The status badge's own word.
    return badge(*viewModel.status, AssetAvailability::readable()).label;
}

// Unlike name(), this says the type as well as the title, but the type only once when it stands in
// for a missing title. A title "Plan" with no type and an approved proposal gives "Plan, Approved
// by everyone"; a view model with none of these gives "Asset".
QString AssetCollapsedTimelineRow::accessibilityLabel(const AssetTimelineCardViewModel &viewModel)
{
    QStringList entries;
    const std::optional<QString> type = typeLabel(viewModel);
    if (viewModel.title) {
        if (type)
            entries.append(*type);
        entries.append(*viewModel.title);
    } else {
        entries.append(type.value_or(QStringLiteral("Asset")));
    }
    if (const std::optional<QString> state = stateText(viewModel))
        entries.append(*state);
    return entries.join(QStringLiteral(", "));
}

AssetCollapsedTimelineRow::AssetCollapsedTimelineRow(AssetTimelineCardViewModel viewModel,
    std::function<void()> onExpand, AccessibilityAnnouncer &announcer, QWidget *parent)
    : QAbstractButton(parent)
    , m_viewModel(std::move(viewModel))
    , m_onExpand(std::move(onExpand))
    , m_announcer(announcer)
{
    setObjectName(QStringLiteral("AssetCollapsedTimelineRow"));
    setAccessibleName(accessibilityLabel(m_viewModel));
    setAccessibleDescription(QStringLiteral("Shows the asset."));
    setCursor(Qt::PointingHandCursor);
    setMaximumWidth(maximumRowWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    const QString symbol = m_viewModel.assetType ? symbolName(*m_viewModel.assetType) : QStringLiteral("shippingbox");
    QLabel *icon = symbolLabel(symbol, TextStyle::body, StoneColor::textTertiary, this);
    icon->setObjectName(QStringLiteral("asset-symbol"));
    icon->setProperty("symbol", symbol);
    row->addWidget(icon);
    auto *title = new LinkPreviewLineLabel(name(m_viewModel), appBodyMedium(this), StoneColor::text, 1, this);
    title->setObjectName(QStringLiteral("asset-name"));
    // The name takes the spare width; the state, with stretch 0, doesn't compete for it.
    row->addWidget(title, 1);
    if (const std::optional<QString> state = stateText(m_viewModel)) {
        auto *stateLabel = new LinkPreviewLineLabel(*state, appCaption(this), StoneColor::textTertiary, 1, this);
        stateLabel->setObjectName(QStringLiteral("asset-state"));
        row->addWidget(stateLabel, 0);
    }
    row->addSpacing(12);
    row->addWidget(symbolLabel(u"chevron.down", TextStyle::caption, StoneColor::textSecondary, this));
    // Has to follow the last child added, as a later one would be missed. findChildren also
    // reaches nested widgets.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, &AssetCollapsedTimelineRow::expand);
}

// Caps the width only: a layout hint of 900 becomes 640, and the height passes through.
QSize AssetCollapsedTimelineRow::sizeHint() const
{
    return layout()->sizeHint().boundedTo(QSize(maximumRowWidth, QWIDGETSIZE_MAX));
}

// A minimum width of 0 lets a narrow timeline squeeze the row instead of being widened by a long
// name.
QSize AssetCollapsedTimelineRow::minimumSizeHint() const
{
    return {0, layout()->minimumSize().height()};
}

// Draws just the frame; the labels are child widgets and paint themselves on top of it.
void AssetCollapsedTimelineRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(roundedShape(box, 12), stoneColor(StoneColor::surface, *this));
    strokeInsideEdge(painter, box, 12, stoneColor(StoneColor::border, *this));
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, box, 12, *this);
}

void AssetCollapsedTimelineRow::expand()
{
    // Copied before the callback, which may take this row and its members away. Nothing after
    // m_onExpand() may touch a member.
    const QString shownName = name(m_viewModel);
    // The announcement goes out even when expanding replaces this row.
    AccessibilityAnnouncer &announcer = m_announcer;
    if (m_onExpand)
        m_onExpand();
    announcer.announce(QStringLiteral("Showing ") + shownName + u'.');
}

} // namespace quorell
