#include "ui/cards/HandoffDispatchTimelineRow.h"

#include "models/navigation/DeepLinkTarget.h"
#include "ui/cards/AssetFittingRow.h"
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

PlainTextButton *handoffDispatchButton(const QString &objectName, const QString &title, const QString &symbol,
    QWidget *parent)
{
    const QFont caption = appCaption(parent);
    auto *button = new PlainTextButton(title,
        {.ink = StoneColor::accent, .symbol = symbol, .symbolSide = symbolSide(parent, TextStyle::caption)}, parent);
    button->setObjectName(objectName);
    button->setFont(caption);
    return button;
}

} // namespace

QString HandoffDispatchTimelineRow::accessibilityLabel(bool sourceReviewed)
{
    return QStringLiteral("Asset handoff. ")
        + (sourceReviewed ? QStringLiteral("Approved") : QStringLiteral("Proposed, not reviewed"))
        + QStringLiteral(". Source asset, implementation brief, and destination turn are available as actions.");
}

HandoffDispatchTimelineRow::HandoffDispatchTimelineRow(HandoffDispatchTimelineViewModel viewModel,
    OpenTurn onOpenTurn, OpenAsset onOpenAsset, OpenURL openURL, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_onOpenTurn(std::move(onOpenTurn))
    , m_onOpenAsset(std::move(onOpenAsset))
    , m_openURL(std::move(openURL))
    , m_buttons(nullptr)
{
    setObjectName(QStringLiteral("HandoffDispatchTimelineRow"));
    setAccessibleName(accessibilityLabel(m_viewModel.sourceReviewed));

    // The surface with its border, under the whole row.
    auto *frame = new QWidget;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(frame, 12, 12, this));
    auto *stack = new QVBoxLayout(frame);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    QLabel *plane = symbolLabel(u"paperplane.fill", TextStyle::body, StoneColor::textTertiary, frame);
    hideFromAccessibility(*plane);
    header->addWidget(plane, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QFont titleFont = appBodyMedium(this);
    titleFont.setWeight(QFont::DemiBold);
    QLabel *title = timelineRowLabel(titleFont, StoneColor::text, frame);
    title->setText(QStringLiteral("Sent to agent"));
    titles->addWidget(title);
    auto *review = new QHBoxLayout;
    review->setSpacing(4);
    const bool reviewed = m_viewModel.sourceReviewed;
    QLabel *reviewSymbol = symbolLabel(
        reviewed ? u"checkmark.seal.fill" : u"exclamationmark.triangle.fill", TextStyle::caption,
        StoneColor::textTertiary, frame);
    reviewSymbol->setObjectName(QStringLiteral("review-symbol"));
    reviewSymbol->setProperty("symbol", reviewed ? QStringLiteral("checkmark.seal.fill")
                                                 : QStringLiteral("exclamationmark.triangle.fill"));
    review->addWidget(reviewSymbol);
    QLabel *reviewText = timelineRowLabel(appCaption(this), StoneColor::textTertiary, frame);
    reviewText->setObjectName(QStringLiteral("review-text"));
    reviewText->setText(reviewed ? QStringLiteral("Approved") : QStringLiteral("Proposed, not reviewed"));
    review->addWidget(reviewText);
    review->addStretch(1);
    titles->addLayout(review);
    header->addLayout(titles, 1);
    stack->addLayout(header);

    m_buttons = new AssetFittingRow(4, frame);
    m_buttons->setObjectName(QStringLiteral("handoff-actions"));
    const bool opensInApp = static_cast<bool>(m_onOpenAsset);
    const auto addAssetButton = [&](const QString &name, const QString &titleText, const QString &symbol,
                                    const QString &assetId) {
        if (!opensInApp && !DeepLinkTarget::assetURL(assetId))
            return;
        PlainTextButton *button = handoffDispatchButton(name, titleText, symbol, m_buttons);
        connect(button, &QAbstractButton::clicked, this, [this, assetId] { openAsset(assetId); });
        m_buttons->addWidget(button);
    };
    addAssetButton(QStringLiteral("source-asset"), QStringLiteral("Source asset"), QStringLiteral("shippingbox"),
        m_viewModel.sourceAssetId);
    addAssetButton(QStringLiteral("implementation-brief"), QStringLiteral("Implementation brief"),
        QStringLiteral("doc.text"), m_viewModel.briefAssetId);
    if (m_onOpenTurn) {
        PlainTextButton *turn = handoffDispatchButton(QStringLiteral("open-turn"), QStringLiteral("Open turn"),
            QStringLiteral("arrow.down.to.line"), m_buttons);
        connect(turn, &QAbstractButton::clicked, this, [this] { m_onOpenTurn(m_viewModel.turnId); });
        m_buttons->addWidget(turn);
    }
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
