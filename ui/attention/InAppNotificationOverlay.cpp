/*
 * Turns the model's notification list into banner child widgets and keeps the two in step. A
 * change of the model runs followStore, which keeps the banners whose ids are still listed, sends
 * the others off through leave, makes new ones, then lays out the column and renews the mask.
 * Banners on their way out are no longer in m_banners but stay children until their animation
 * ends, so layout skips them while the mask still counts them.
 */
#include "ui/attention/InAppNotificationOverlay.h"

#include "models/notifications/InAppNotificationPayload.h"
#include "ui/attention/InAppNotificationBanner.h"

#include <QtCore/QChildEvent>
#include <QtCore/QEasingCurve>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QRegion>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kOverlayInset = 24;
constexpr int kBannerSpacing = 12;
const char *const kMoveAnimation = "bannerMove";

} // namespace

InAppNotificationOverlay::InAppNotificationOverlay(const OptionalRef<InAppNotificationStore> &store,
    const CurrentAccount &account, std::chrono::milliseconds transition, QWidget *parent)
    : QWidget(parent)
    , m_model(store, account)
    , m_transition(transition)
{
    // The parent's events tell when to resize and when to come back to the top; without a parent
    // neither happens.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    connect(&m_model, &InAppNotificationBannersModel::changed, this, &InAppNotificationOverlay::followStore);
    followStore();
}

InAppNotificationOverlay::~InAppNotificationOverlay() = default;

void InAppNotificationOverlay::handleTap(const InAppNotificationPayload &payload)
{
    m_model.tap(payload);
}

void InAppNotificationOverlay::handleAction(const InAppNotificationPayload &payload, NotificationRequestAction action)
{
    m_model.answer(payload, action);
}

QList<InAppNotificationBanner *> InAppNotificationOverlay::banners() const
{
    QList<InAppNotificationBanner *> shown;
    for (const QPointer<InAppNotificationBanner> &banner : m_banners) {
        if (banner)
            shown.append(banner.data());
    }
    return shown;
}

bool InAppNotificationOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // A widget added later, a new central widget say, would cover us.
        else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            raise();
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Hide) {
        // Geometry animations send these events as they go, and without a new mask a banner would
        // be clipped to where it was. The hide that ends leave takes the last banner's area away
        // and so hides the overlay.
        updateMask();
    }
    return QWidget::eventFilter(watched, event);
}

void InAppNotificationOverlay::resizeEvent(QResizeEvent *)
{
    // The resize that showing delivers late must not cut an entry short.
    if (width() != m_layoutWidth)
        layoutBanners(false, {});
}

void InAppNotificationOverlay::followStore()
{
    const QList<InAppNotificationPayload> &notifications = m_model.notifications();
    QList<QPointer<InAppNotificationBanner>> kept;
    for (const QPointer<InAppNotificationBanner> &banner : std::as_const(m_banners)) {
        if (!banner)
            continue;
        const bool listed = std::any_of(notifications.cbegin(), notifications.cend(),
            [&banner](const InAppNotificationPayload &payload) { return payload.id == banner->notification().id; });
        if (listed)
            kept.append(banner);
        else
            leave(banner);
    }
    QList<QPointer<InAppNotificationBanner>> ordered;
    QList<const InAppNotificationBanner *> entering;
    for (const InAppNotificationPayload &payload : notifications) {
        const auto existing =
            std::find_if(kept.cbegin(), kept.cend(), [&payload](const QPointer<InAppNotificationBanner> &banner) {
                return banner->notification().id == payload.id;
            });
        if (existing != kept.cend()) {
            ordered.append(*existing);
            continue;
        }
        InAppNotificationBanner *banner = makeBanner(payload);
        entering.append(banner);
        ordered.append(banner);
    }
    m_banners = ordered;
    layoutBanners(m_transition.count() > 0, entering);
    updateMask();
    if (isVisible())
        raise();
}

InAppNotificationBanner *InAppNotificationOverlay::makeBanner(const InAppNotificationPayload &payload)
{
    // The callbacks hold copies of the payload, so they don't depend on a list that may have
    // changed by the click. The banner is the overlay's child, so the captured this outlives it.
    auto *banner = new InAppNotificationBanner(payload,
        {
            .onTap = [this, payload] { handleTap(payload); },
            .onApprove = [this, payload] { handleAction(payload, NotificationRequestAction::approve); },
            .onDeny = [this, payload] { handleAction(payload, NotificationRequestAction::deny); },
            .onDismiss = [this, id = payload.id] { m_model.dismiss(id); },
        },
        this);
    banner->installEventFilter(this);
    // An explicit show counts for isVisibleTo even while the overlay itself is hidden, which lets
    // the first banner bring the overlay up in updateMask.
    banner->show();
    return banner;
}

void InAppNotificationOverlay::layoutBanners(bool animated, const QList<const InAppNotificationBanner *> &entering)
{
    const QMargins shadow = InAppNotificationBanner::shadowMargins;
    m_layoutWidth = width();
    int cardTop = kOverlayInset;
    for (const QPointer<InAppNotificationBanner> &banner : std::as_const(m_banners)) {
        if (!banner)
            continue;
        // The card, not the banner, keeps the inset, so the shadow's margins are added back. A
        // width of 400 gives 400 - 48 + 16 = 368, placed at x 16, and the card starts at 24. A
        // wider minimum size hint wins.
        const int bannerWidth =
            std::max(width() - 2 * kOverlayInset + shadow.left() + shadow.right(), banner->minimumSizeHint().width());
        const int fitted = banner->heightForWidth(bannerWidth);
        const int height = fitted > 0 ? fitted : banner->sizeHint().height();
        const QRect target((width() - bannerWidth) / 2, cardTop - shadow.top(), bannerWidth, height);
        // With a height of 98 the first banner sits at y 22 and its card spans 80 from y 24;
        // cardTop becomes 24 + 98 - 2 - 16 + 12 = 116, which is 12 below that card.
        cardTop += height - shadow.top() - shadow.bottom() + kBannerSpacing;
        if (!animated) {
            delete banner->findChild<QPropertyAnimation *>(QLatin1String(kMoveAnimation));
            banner->setGeometry(target);
        } else if (banner->geometry() != target) {
            moveBanner(banner, target, entering.contains(banner.data()));
        }
    }
}

void InAppNotificationOverlay::moveBanner(InAppNotificationBanner *banner, const QRect &target, bool entering)
{
    delete banner->findChild<QPropertyAnimation *>(QLatin1String(kMoveAnimation));
    if (entering) {
        // Just above the top edge: a target at y 22 with height 98 has its bottom at 119, so it
        // starts 120 higher, at y -98.
        banner->setGeometry(target.translated(0, -(target.bottom() + 1)));
        auto *fade = new QGraphicsOpacityEffect(banner);
        fade->setOpacity(0);
        banner->setGraphicsEffect(fade);
        auto *appear = new QPropertyAnimation(fade, "opacity", fade);
        appear->setDuration(int(m_transition.count()));
        appear->setEndValue(1.0);
        // Drawn directly again once it is in, for crisp text.
        connect(appear, &QAbstractAnimation::finished, banner, [banner] { banner->setGraphicsEffect(nullptr); });
        appear->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // No start value is set, so the move begins at the banner's current geometry, even when it
    // replaces another halfway. The name lets later layouts and leave find and delete it.
    auto *move = new QPropertyAnimation(banner, "geometry", banner);
    move->setObjectName(QLatin1String(kMoveAnimation));
    move->setDuration(int(m_transition.count()));
    move->setEasingCurve(QEasingCurve::OutCubic);
    move->setEndValue(target);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void InAppNotificationOverlay::leave(InAppNotificationBanner *banner)
{
    // Gone from the store: no more clicks or keys, whatever its animation.
    banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    banner->clearFocus();
    for (QWidget *child : banner->findChildren<QWidget *>())
        child->setFocusPolicy(Qt::NoFocus);
    banner->setFocusPolicy(Qt::NoFocus);
    if (m_transition.count() <= 0) {
        banner->hide();
        // Deleted later, since this may run inside a click handler of this same banner.
        banner->deleteLater();
        return;
    }
    delete banner->findChild<QPropertyAnimation *>(QLatin1String(kMoveAnimation));
    auto *fade = new QGraphicsOpacityEffect(banner);
    // This deletes the effect of an entrance still under way, and with it the fade-in that is its
    // child, whose end would otherwise clear the new effect.
    banner->setGraphicsEffect(fade);
    auto *vanish = new QPropertyAnimation(fade, "opacity", fade);
    vanish->setDuration(int(m_transition.count()));
    vanish->setEndValue(0.0);
    vanish->start(QAbstractAnimation::DeleteWhenStopped);
    auto *away = new QPropertyAnimation(banner, "geometry", banner);
    away->setDuration(int(m_transition.count()));
    away->setEasingCurve(QEasingCurve::InCubic);
    away->setEndValue(banner->geometry().translated(0, -(banner->geometry().bottom() + 1)));
    connect(away, &QAbstractAnimation::finished, banner, [banner] {
        banner->hide();
        banner->deleteLater();
    });
    away->start(QAbstractAnimation::DeleteWhenStopped);
}

void InAppNotificationOverlay::updateMask()
{
    QRegion region;
    // isVisibleTo asks whether a banner would show if the overlay did; isVisible would be false
    // for all of them while the overlay is hidden, and it would never come back.
    for (const InAppNotificationBanner *banner : findChildren<InAppNotificationBanner *>(Qt::FindDirectChildrenOnly)) {
        if (banner->isVisibleTo(this))
            region += banner->geometry();
    }
    if (region.isEmpty()) {
        clearMask();
        hide();
        return;
    }
    setMask(region);
    show();
}

} // namespace quorell
