/*
 * Builds a full asset card once, in the constructor: a header with thumbnail, title, badge, detail
 * and actions, then a hairline and a footer saying where the asset is kept and who can read it.
 * The static functions work out the wording and the choice of buttons from plain data. The card
 * carries out no action itself: each click is handed to a callback in its inputs. Those callbacks
 * are looked up at click time, so the inputs have to stay in the card for as long as it lives.
 */
#include "ui/cards/AssetDiscussionCard.h"

#include "models/workspace/Wyrle.h"
#include "ui/assets/AssetSendToMenuItems.h"
#include "ui/cards/AssetCardViews.h"
#include "ui/cards/AssetFittingRow.h"
#include "ui/design/FocusRing.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/Panel.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A hairline in the border colour at half strength.
class AssetDiscussionDivider final : public QWidget
{
public:
    explicit AssetDiscussionDivider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor ink = stoneColor(StoneColor::border, *this);
        ink.setAlphaF(0.5);
        QPainter(this).fillRect(rect(), ink);
    }
};

// "Open in Assets": a caption on a small rounded surface with a border.
class AssetDiscussionOpenButton final : public QAbstractButton
{
public:
    explicit AssetDiscussionOpenButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("open-in-assets"));
        // The button's text is what gets measured and painted below, and it also serves as the
        // accessible name.
        setText(QStringLiteral("Open in Assets"));
        setFont(appCaption(this));
        setCursor(Qt::PointingHandCursor);
    }

    // Leaves 10 pixels at each side and 4 above and below the centred text: a text 80 wide and 14
    // high gives 100x22.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 8};
    }
    // Equal to the size hint, so a layout can't shrink the button until its text is cut.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(roundedShape(box, 8), stoneColor(StoneColor::surface, *this));
        strokeInsideEdge(painter, box, 8, stoneColor(StoneColor::border, *this));
        painter.setPen(stoneColor(StoneColor::text, *this));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 8, *this, stoneColor(StoneColor::surface, *this));
    }
};

} // namespace

// Copy reference is always there and always first; approve follows only if it was offered. Other
// primary actions are dropped here, and makeActions picks the send destinations out of the same
// list for the Send To menu. An empty list gives just copy reference.
QList<AssetAction> AssetDiscussionCard::inlineActions(const QList<AssetAction> &primaryActions)
{
    QList<AssetAction> actions{AssetAction::of(AssetAction::Kind::copyReference)};
    const AssetAction approve = AssetAction::of(AssetAction::Kind::approve);
    if (primaryActions.contains(approve))
        actions.append(approve);
    return actions;
}

// Uses the type's raw value, not the humanized label of the collapsed row. Type "doc", version 3,
// one file and the lineage "From notes" give "doc, version 3, 1 file. From notes". A file count of
// 0 is left out, as is an empty lineage.
QString AssetDiscussionCard::detailLine(const Asset &asset, const std::optional<QString> &lineageSummary)
{
    QStringList entries{asset.type.rawValue};
    if (asset.versionNumber)
        entries.append(QStringLiteral("version ") + QString::number(*asset.versionNumber));
    if (asset.fileCount && *asset.fileCount > 0)
        entries.append(*asset.fileCount == 1 ? QStringLiteral("1 file")
                                             : QString::number(*asset.fileCount) + QStringLiteral(" files"));
    QString line = entries.join(QStringLiteral(", "));
    if (lineageSummary && !lineageSummary->isEmpty())
        line += QStringLiteral(". ") + *lineageSummary;
    return line;
}

// Only an asset whose wyrle is in the list and marked as default counts as being in the person's
// own library. With no wyrle id, or an id the list doesn't hold, the text speaks of the wyrle
// library.
QString AssetDiscussionCard::custodyLine(const Asset &asset, const QList<Wyrle> &wyrles)
{
    bool isOwnLibrary = false;
    if (asset.wyrleId) {
        const auto found =
            std::find_if(wyrles.begin(), wyrles.end(), [&](const Wyrle &wyrle) { return wyrle.id == *asset.wyrleId; });
        isOwnLibrary = found != wyrles.end() && found->isDefault;
    }
    const QString library = isOwnLibrary ? QStringLiteral("your library") : QStringLiteral("the wyrle library");
    const QString privacy = isOwnLibrary ? QStringLiteral("Private to you") : QStringLiteral("Private to the wyrle");
    // These sentences are statements about privacy, so each must match what its custody value
    // really means.
    switch (asset.custody) {
    case AssetCustody::serverBlind:
        return QStringLiteral("Saved to ") + library + QStringLiteral(". ") + privacy
            + QStringLiteral(". Quorell doesn't index it. ")
            + QStringLiteral(
                "Quorell's servers keep copies of your key that they can open; the Privacy Policy lists them.");
    case AssetCustody::serverReadable:
        return QStringLiteral("Saved to ") + library
            + QStringLiteral(". Quorell can read this asset, so it can be searched by content.");
    // With custody unknown the line says only where the asset is, and nothing about who can read
    // it.
    case AssetCustody::unknown:
        break;
    }
    return QStringLiteral("Saved to ") + library + u'.';
}

QString AssetDiscussionCard::accessibilityLabel(const Asset &asset, const AssetDisplayState &state)
{
    return QStringLiteral("Asset: ") + asset.title + QStringLiteral(", ") + state.label;
}

// The wyrles and views are used only while the constructor runs; no click handler captures them. A
// later change to the wyrle list therefore doesn't reach the footer of an existing card.
AssetDiscussionCard::AssetDiscussionCard(Inputs inputs, const AssetCardViews &views, const QList<Wyrle> &wyrles,
    QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("AssetDiscussionCard"));
    setAccessibleName(accessibilityLabel(m_inputs.asset, m_inputs.displayState));

    auto *content = new QWidget(this);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // makeHeader reads m_inputs, never the moved-from parameter, so the inputs have to be in place
    // before this call.
    stack->addWidget(makeHeader(views));
    stack->addWidget(new AssetDiscussionDivider(content));

    QLabel *footer = timelineRowLabel(appCaption(this), StoneColor::textSecondary, content);
    footer->setObjectName(QStringLiteral("asset-custody"));
    footer->setText(custodyLine(m_inputs.asset, wyrles));
    footer->setContentsMargins(12, 8, 12, 8);
    stack->addWidget(footer);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(content, 0, 12, this));
}

QWidget *AssetDiscussionCard::makeHeader(const AssetCardViews &views)
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    // The second argument means locked, hence the negation. The tile gets a fixed 132x88 and stays
    // at the top when the text beside it grows taller.
    row->addWidget(
        views.thumbnail(m_inputs.asset.type, !m_inputs.availability.isReadable(), 132, 88, m_inputs.asset, header), 0,
        Qt::AlignTop);

    auto *info = new QVBoxLayout;
    info->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    QFont titleFont = appBodyMedium(this);
    titleFont.setWeight(QFont::DemiBold);
    auto *title = new LinkPreviewLineLabel(m_inputs.asset.title, titleFont, StoneColor::text, 2, header);
    title->setObjectName(QStringLiteral("asset-title"));
    titleRow->addWidget(title, 1, Qt::AlignVCenter);
    titleRow->addWidget(views.statusBadge(m_inputs.displayState, false, header), 0, Qt::AlignVCenter);
    info->addLayout(titleRow);

    QLabel *detail = timelineRowLabel(appCaption(this), StoneColor::textTertiary, header);
    detail->setObjectName(QStringLiteral("asset-detail"));
    detail->setText(detailLine(m_inputs.asset, m_inputs.lineageSummary));
    info->addWidget(detail);
    info->addSpacing(2);
    info->addWidget(makeActions(views));
    row->addLayout(info, 1);
    return header;
}

// Lays out the buttons in a row, with Send To on a line of its own below. While the card is busy
// the inline actions and Send To are disabled, but Open in Assets still works, since it doesn't
// depend on isBusy.
QWidget *AssetDiscussionCard::makeActions(const AssetCardViews &views)
{
    auto *block = new QWidget(this);
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    auto *buttons = new AssetFittingRow(4, block);
    buttons->setObjectName(QStringLiteral("asset-buttons"));
    // The button exists only when there is a callback, so its handler calls it without a test. The
    // action handlers below have no such guarantee and test onAction at each click.
    if (m_inputs.onOpenInLibrary) {
        auto *open = new AssetDiscussionOpenButton(buttons);
        connect(open, &QAbstractButton::clicked, this, [this] { m_inputs.onOpenInLibrary(); });
        buttons->addWidget(open);
    }
    for (const AssetAction &action : inlineActions(m_inputs.primaryActions)) {
        // Approve is the only action drawn as prominent.
        const bool prominent = action.kind == AssetAction::Kind::approve;
        // The handler copies the action, because the list being looped over is a temporary that is
        // gone by the time of a click.
        buttons->addWidget(views.actionButton(
            action, prominent, m_inputs.isBusy,
            [this, action] {
                if (m_inputs.onAction)
                    m_inputs.onAction(action);
            },
            buttons));
    }
    stack->addWidget(buttons);

    const QList<AssetSendDestination> destinations = AssetAction::sendDestinations(m_inputs.primaryActions);
    // Unavailable apps alone are enough to show the menu, even with no destination to send to.
    // With neither, m_sendTo isn't assigned here.
    if (!destinations.isEmpty() || !m_inputs.unavailableApps.isEmpty()) {
        m_sendTo = new QToolButton(block);
        m_sendTo->setObjectName(QStringLiteral("asset-send-to"));
        m_sendTo->setText(QStringLiteral("Send To"));
        m_sendTo->setFont(appCaption(this));
        opensMenuOnPress(*m_sendTo);
        m_sendTo->setEnabled(!m_inputs.isBusy);
        // setMenu doesn't take ownership, so the button is made the menu's parent to have both
        // deleted together.
        auto *menu = new QMenu(m_sendTo);
        // A chosen destination is wrapped as an action and leaves through onAction, the same way
        // as the inline buttons.
        addAssetSendToMenuItems(*menu, destinations, m_inputs.unavailableApps, [this](AssetSendDestination to) {
            if (m_inputs.onAction)
                m_inputs.onAction(AssetAction::sendTo(to));
        });
        m_sendTo->setMenu(menu);
        stack->addWidget(m_sendTo, 0, Qt::AlignLeft);
    }
    return block;
}

} // namespace quorell
