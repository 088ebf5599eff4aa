/*
 * Offers an asset action as a button in two ways: a widget that paints itself and runs a callback
 * given to it, and a function that sets up an ordinary push button and ties it to the library
 * page. The painted one draws from its enabled state, so whatever changes that state has to lead
 * to a repaint.
 */
#include "ui/assets/AssetActionButton.h"

#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtCore/QPointer>
#include <QtCore/QEvent>
#include <QtGui/QPainter>

namespace quorell {

namespace {

// Two different corners: this one goes to the DestructiveButton made by assetActionButton, the
// next one shapes what AssetActionButton paints itself.
constexpr qreal assetActionButtonRadius = 6;
constexpr qreal assetActionButtonCornerRadius = 8;
constexpr int assetActionButtonPaddingX = 12;
constexpr int assetActionButtonPaddingY = 5;

} // namespace

AssetActionButton::AssetActionButton(const AssetAction &action, bool isProminent, bool isDisabled,
    std::function<void()> perform, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(action)
    , m_isProminent(isProminent)
    , m_isDisabled(isDisabled)
    , m_perform(std::move(perform))
{
    setObjectName(QStringLiteral("AssetActionButton"));
    setProperty("actionId", action.id());
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(appFont(parent, TextStyle::caption, isProminent ? FontWeight::medium : FontWeight::regular));
    setText(action.title());
    setAccessibleName(action.title());
    // Disabled here, else as enabled as what holds it.
    setEnabled(!isDisabled);
    // An empty perform is allowed; the click then does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_perform)
            m_perform();
    });
}

void AssetActionButton::setDisabledAction(bool isDisabled)
{
    m_isDisabled = isDisabled;
    setEnabled(!isDisabled);
}

// The text plus padding on both sides: a title 40 wide and 14 high gives 64 by 24. With the fixed
// size policy, layouts keep the button at exactly this size.
QSize AssetActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * assetActionButtonPaddingX,
        metrics.height() + 2 * assetActionButtonPaddingY};
}

QSize AssetActionButton::minimumSizeHint() const
{
    return sizeHint();
}

void AssetActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so fill, border and text all fade alike.
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF bounds = rect();
    painter.fillPath(roundedShape(bounds, assetActionButtonCornerRadius),
        stoneColor(m_isProminent ? StoneColor::buttonFill : StoneColor::surface, *this));
    if (!m_isProminent)
        strokeInsideEdge(painter, bounds, assetActionButtonCornerRadius, stoneColor(StoneColor::border, *this));
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, bounds, assetActionButtonCornerRadius, *this);
    painter.setFont(font());
    painter.setPen(stoneColor(m_isProminent ? StoneColor::buttonText : StoneColor::text, *this));
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// EnabledChange also arrives when a parent is disabled or enabled, which setDisabledAction never
// sees; the opacity has to follow in that case too.
void AssetActionButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

QPushButton *assetActionButton(AssetLibraryPageModel &page, const AssetAction &action, const Asset &asset,
    QWidget *parent)
{
    QPushButton *button = action.kind == AssetAction::Kind::deleteProposal
        ? new DestructiveButton(action.title(), assetActionButtonRadius, parent)
        : new QPushButton(action.title(), parent);
    button->setObjectName(QStringLiteral("asset-action-") + action.id());
    const QString symbol = action.systemImage();
    if (hasSymbol(symbol))
        button->setIcon(symbolIcon(symbol, stoneColor(StoneColor::text, *button)));
    // The page may be destroyed before the button, so it is held by a QPointer and checked at the
    // click. The action and the asset are copied, as the caller's references need not last.
    QObject::connect(button, &QPushButton::clicked, button, [page = QPointer(&page), action, asset] {
        if (page)
            page->startAssetAction(action, asset);
    });
    return button;
}

} // namespace quorell
