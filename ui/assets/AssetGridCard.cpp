/*
 * Shows one asset at a time and reports input as signals, leaving selection, opening and movement
 * to whoever listens. setAsset() compares the new data with what is held, rebuilds the thumbnail
 * only when it must, and then updates texts, accessibility and fading. The thumbnail and the ring
 * are placed by hand over the same area, while the layout holds just the two labels beneath.
 * Mouse, keyboard and assistive technology end in the same set of signals.
 */
#include "ui/assets/AssetGridCard.h"

#include "models/assets/AssetLabels.h"
#include "ui/assets/AssetGridCardRing.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int assetGridCardSpacing = 4;
constexpr qreal assetGridCardFadedOpacity = 0.75;
// Lines reserved for each of the title and the detail when the height is reckoned.
constexpr int assetGridCardTextLines = 2;
const QString assetGridCardOpenAction = QStringLiteral("Open");

// Shared by the constructor and cardHeight(), so the measured height matches the font drawn.
QFont assetGridCardTitleFont(const QWidget *context)
{
    return appFont(context, TextStyle::footnote, FontWeight::semibold);
}

// One button to assistive technology, selected with its card, that also
// offers "Open".
class AssetGridCardAccessible final : public QAccessibleWidget
{
public:
    explicit AssetGridCardAccessible(AssetGridCard *card)
        : QAccessibleWidget(card, QAccessible::Button)
    {
    }

    // Reads the selection from the card at each query, so there is no second copy to keep in step.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = card()->isSelected();
        return state;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << assetGridCardOpenAction; }

    // Press selects, as a single click does, and "Open" does what a double click does. Other
    // actions, such as setting focus, stay with the base class.
    void doAction(const QString &actionName) override
    {
        if (actionName == assetGridCardOpenAction)
            Q_EMIT card()->openRequested();
        else if (actionName == QAccessibleActionInterface::pressAction())
            Q_EMIT card()->selectRequested();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    AssetGridCard *card() const { return static_cast<AssetGridCard *>(widget()); }
};

// Qt offers the factory class names as it looks for an interface. The name must match the
// namespace and class exactly, or the card falls back to a plain widget's interface; null leaves
// other classes to other factories.
QAccessibleInterface *assetGridCardAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("quorell::AssetGridCard"))
        return new AssetGridCardAccessible(static_cast<AssetGridCard *>(object));
    return nullptr;
}

} // namespace

AssetGridCard::AssetGridCard(AssetCardViews::MakeThumbnail makeThumbnail, QWidget *parent)
    : QWidget(parent)
    , m_makeThumbnail(std::move(makeThumbnail))
    , m_ring(new AssetGridCardRing(this))
    , m_title(timelineRowLabel(assetGridCardTitleFont(parent), StoneColor::text, this))
    , m_detail(timelineRowLabel(appCaption(parent), StoneColor::textTertiary, this))
{
    // A static initializer runs once per process, so the factory is installed with the first card
    // and not again for later ones.
    static const bool accessibleInstalled = (QAccessible::installFactory(assetGridCardAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(QStringLiteral("AssetGridCard"));
    setFocusPolicy(Qt::StrongFocus);
    m_title->setObjectName(QStringLiteral("title"));
    m_detail->setObjectName(QStringLiteral("detail"));
    // The card reads as one element: its name and description.
    hideFromAccessibility(*m_title);
    hideFromAccessibility(*m_detail);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(assetGridCardSpacing);
    layout->addWidget(m_title);
    layout->addWidget(m_detail);
    layout->addStretch(1);
}

QString AssetGridCard::detailLine(const Asset &asset, const AssetDisplayState &displayState,
    const AssetAvailability &availability)
{
    // A lock reason replaces the whole line, so status, type and maker are not shown beside it.
    if (availability.lockReason)
        return message(*availability.lockReason);
    return displayState.label + QStringLiteral(" \u00b7 ") + humanizedSnakeCase(asset.type.rawValue)
        + QStringLiteral(" \u00b7 ") + creatorLabel(asset);
}

// Uses the constructor's fonts and spacing, so a change there belongs here too. The two gaps are
// picture to title and title to detail. With a width of 200 and line heights of 16 and 14, the
// result is 150 + 8 + 2 * 30 = 218.
int AssetGridCard::cardHeight(int width, const QWidget &context)
{
    const int title = QFontMetrics(assetGridCardTitleFont(&context)).lineSpacing();
    const int detail = QFontMetrics(appCaption(&context)).lineSpacing();
    return width * 3 / 4 + 2 * assetGridCardSpacing + assetGridCardTextLines * (title + detail);
}

void AssetGridCard::setAsset(const Asset &asset, const AssetDisplayState &displayState,
    const AssetAvailability &availability, bool isSelected)
{
    // Comes before the early return, because the selection can change while the asset stays the
    // same.
    setSelected(isSelected);
    // The thumbnail test makes the first call go through even if the data equals the default
    // members.
    if (asset == m_asset && displayState == m_displayState && availability == m_availability && m_thumbnail)
        return;
    // Must be worked out before the members are overwritten. A change of display state alone keeps
    // the picture, since the thumbnail isn't built from it.
    const bool sameThumbnail = m_thumbnail && asset == m_asset && availability == m_availability;
    m_asset = asset;
    setProperty("assetId", asset.id);
    m_displayState = displayState;
    m_availability = availability;
    if (!sameThumbnail)
        replaceThumbnail();
    m_title->setText(asset.title);
    m_detail->setText(detailLine(asset, displayState, availability));
    setAccessibleName(asset.title);
    setAccessibleDescription(m_detail->text());
    if (displayState.isDeemphasized) {
        // The widget owns its effect: setting another, or null, deletes the one before.
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(assetGridCardFadedOpacity);
        setGraphicsEffect(fade);
    } else {
        setGraphicsEffect(nullptr);
    }
}

void AssetGridCard::setSelected(bool isSelected)
{
    if (isSelected == m_isSelected)
        return;
    m_isSelected = isSelected;
    m_ring->setSelected(isSelected);
    // This state marks which flags changed, not their new values, so selected is true for
    // deselection as well. The new value is read through state() above.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void AssetGridCard::replaceThumbnail()
{
    if (m_thumbnail) {
        // Deletion waits for the event loop, so the old picture is hidden now to keep it from
        // showing beside the new one.
        m_thumbnail->hide();
        m_thumbnail->deleteLater();
    }
    m_thumbnail =
        m_makeThumbnail(m_asset.type, !m_availability.isReadable(), std::nullopt, std::nullopt, m_asset, this);
    // A new child is stacked above its siblings and would cover the ring.
    m_ring->raise();
    placeThumbnail();
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_thumbnail->show();
}

void AssetGridCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeThumbnail();
}

// Runs on each resize and after each new thumbnail. The picture is outside the layout, so the top
// margin keeps the labels clear of it; before the first setAsset() there is a ring but no picture.
void AssetGridCard::placeThumbnail()
{
    // Full width at 4:3 whatever the texts under it need: they are cut, the
    // picture never squeezed.
    const QRect area(0, 0, width(), width() * 3 / 4);
    layout()->setContentsMargins(0, area.height() + assetGridCardSpacing, 0, 0);
    if (m_thumbnail)
        m_thumbnail->setGeometry(area);
    m_ring->setGeometry(area);
}

void AssetGridCard::mousePressEvent(QMouseEvent *event)
{
    // Selects on the press, not the release. Other buttons go to the base class and leave the
    // selection alone.
    if (event->button() == Qt::LeftButton) {
        Q_EMIT selectRequested();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Qt sends an ordinary press before the double click, so selectRequested has already gone out when
// openRequested follows.
void AssetGridCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT openRequested();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// The card doesn't know its neighbours, so arrows are sent as steps of columns and rows, negative
// for left and up.
void AssetGridCard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT returnPressed();
        break;
    case Qt::Key_Left:
        Q_EMIT moveRequested(-1, 0);
        break;
    case Qt::Key_Right:
        Q_EMIT moveRequested(1, 0);
        break;
    case Qt::Key_Up:
        Q_EMIT moveRequested(0, -1);
        break;
    case Qt::Key_Down:
        Q_EMIT moveRequested(0, 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        // Leaves without accepting, so an unhandled key can travel on to the parent.
        return;
    }
    event->accept();
}

void AssetGridCard::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_ring->setFocusShown(true);
    Q_EMIT focused();
}

void AssetGridCard::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_ring->setFocusShown(false);
}

void AssetGridCard::contextMenuEvent(QContextMenuEvent *event)
{
    // The position is global, so a menu can be opened there without mapping it from the card.
    Q_EMIT menuRequested(event->globalPos());
    event->accept();
}

} // namespace quorell
