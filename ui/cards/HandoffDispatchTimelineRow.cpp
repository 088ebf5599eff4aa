/*
 * Builds the timeline row for an asset handoff on top of layDispatchTimelineRow: a review line
 * goes under the title and a group of action buttons under the header. The view model and
 * callbacks are stored once in the constructor, and they decide there which buttons exist. Later
 * clicks go through openAsset or straight to the turn callback, so both read the same stored
 * members.
 */
#include "ui/cards/HandoffDispatchTimelineRow.h"

#include "models/navigation/DeepLinkTarget.h"
#include "ui/cards/AssetFittingRow.h"
#include "ui/cards/DispatchTimelineRowFrame.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/Panel.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

} // namespace

// Joins three sentences, of which only the middle one varies: false gives "Asset handoff.
// Proposed, not reviewed. Source asset, …".
QString HandoffDispatchTimelineRow::accessibilityLabel(bool sourceReviewed)
{
    return QStringLiteral("Asset handoff. ")
        + (sourceReviewed ? QStringLiteral("Approved") : QStringLiteral("Proposed, not reviewed"))
        + QStringLiteral(". Source asset, implementation brief, and destination turn are available as actions.");
}

// The arguments are moved into the members, so the body must read m_viewModel and the m_
// callbacks, not the emptied parameters.
HandoffDispatchTimelineRow::HandoffDispatchTimelineRow(HandoffDispatchTimelineViewModel viewModel, OpenTurn onOpenTurn,
    OpenAsset onOpenAsset, OpenURL openURL, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_onOpenTurn(std::move(onOpenTurn))
    , m_onOpenAsset(std::move(onOpenAsset))
    , m_openURL(std::move(openURL))
    , m_buttons(nullptr)
{
    setObjectName(QStringLiteral("HandoffDispatchTimelineRow"));
    setAccessibleName(accessibilityLabel(m_viewModel.sourceReviewed));

    const DispatchTimelineRowFrame parts =
        layDispatchTimelineRow(*this, u"paperplane.fill", QStringLiteral("Sent to agent"));
    QWidget *frame = parts.frame;
    QVBoxLayout *stack = parts.stack;
    QVBoxLayout *titles = parts.titles;
    auto *review = new QHBoxLayout;
    review->setSpacing(4);
    const bool reviewed = m_viewModel.sourceReviewed;
    QLabel *reviewSymbol = symbolLabel(reviewed ? u"checkmark.seal.fill" : u"exclamationmark.triangle.fill",
        TextStyle::caption, StoneColor::textTertiary, frame);
    reviewSymbol->setObjectName(QStringLiteral("review-symbol"));
    // Keeps the symbol's name readable on the label as a dynamic property; it must name the same
    // symbol as the one drawn above.
    reviewSymbol->setProperty("symbol",
        reviewed ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("exclamationmark.triangle.fill"));
    review->addWidget(reviewSymbol);
    QLabel *reviewText = timelineRowLabel(appCaption(this), StoneColor::textTertiary, frame);
    reviewText->setObjectName(QStringLiteral("review-text"));
    reviewText->setText(reviewed ? QStringLiteral("Approved") : QStringLiteral("Proposed, not reviewed"));
    review->addWidget(reviewText);
    // The trailing stretch takes the spare width, which keeps the symbol and its text together at
    // the leading edge.
    review->addStretch(1);
    titles->addLayout(review);

    m_buttons = new AssetFittingRow(4, frame);
    m_buttons->setObjectName(QStringLiteral("handoff-actions"));
    const bool opensInApp = static_cast<bool>(m_onOpenAsset);
    const auto addAssetButton = [&](const QString &name, const QString &titleText, const QString &symbol,
                                    const QString &assetId) {
        // Without an in-app handler a button is worth having only if the id yields a deep link.
        // This is the same condition under which openAsset would do nothing, so change the two
        // together.
        if (!opensInApp && !DeepLinkTarget::assetURL(assetId))
            return;
        PlainTextButton *button = dispatchCaptionButton(name, titleText, symbol, StoneColor::accent, m_buttons);
        // The id is captured by value because the click comes long after this reference parameter
        // is gone. Passing this as context ends the connection with the row.
        connect(button, &QAbstractButton::clicked, this, [this, assetId] { openAsset(assetId); });
        m_buttons->addWidget(button);
    };
    addAssetButton(QStringLiteral("source-asset"), QStringLiteral("Source asset"), QStringLiteral("shippingbox"),
        m_viewModel.sourceAssetId);
    addAssetButton(QStringLiteral("implementation-brief"), QStringLiteral("Implementation brief"),
        QStringLiteral("doc.text"), m_viewModel.briefAssetId);
    if (m_onOpenTurn) {
        PlainTextButton *turn = dispatchCaptionButton(QStringLiteral("open-turn"), QStringLiteral("Open turn"),
            QStringLiteral("arrow.down.to.line"), StoneColor::accent, m_buttons);
        connect(turn, &QAbstractButton::clicked, this, [this] { m_onOpenTurn(m_viewModel.turnId); });
        m_buttons->addWidget(turn);
    }
    // An id without a link and an empty turn callback can leave no button at all. Hiding the empty
    // group then also drops the spacing the column would reserve for it.
    m_buttons->setVisible(m_buttons->findChildren<QAbstractButton *>().size() > 0);
    stack->addWidget(m_buttons);
}

void HandoffDispatchTimelineRow::setUsesAccessibilityTextSize(bool accessibilitySize)
{
    m_buttons->setAlwaysStacked(accessibilitySize);
}

bool HandoffDispatchTimelineRow::isStacked() const
{
    return m_buttons->isStacked();
}

// Tries the ways to open an asset in order: the in-app handler ends the matter, otherwise the deep
// link goes to m_openURL, or to the desktop if that is empty. An id without a link does nothing.
void HandoffDispatchTimelineRow::openAsset(const QString &assetId)
{
    if (m_onOpenAsset) {
        m_onOpenAsset(assetId);
        return;
    }
    const std::optional<QUrl> url = DeepLinkTarget::assetURL(assetId);
    if (!url)
        return;
    if (m_openURL)
        m_openURL(*url);
    else
        QDesktopServices::openUrl(*url);
}

} // namespace quorell
