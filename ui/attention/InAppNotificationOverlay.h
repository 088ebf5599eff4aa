#pragma once

#include "viewmodels/attention/InAppNotificationBannersModel.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <chrono>

namespace quorell {

class CurrentAccount;
class InAppNotificationBanner;
class InAppNotificationStore;
struct InAppNotificationPayload;

// The signed-in account's banners at the top of a window, above all else in
// it (none while signed out; each session's store in turn): a
// column of cards, oldest on top, that slide in from the top edge and back
// out. It covers its parent and keeps itself above its parent's other
// children, but takes clicks only on the banners: elsewhere, and while there
// are none, they reach the content underneath.
class InAppNotificationOverlay final : public QWidget
{
    Q_OBJECT

public:
    // How long banners take to enter, leave and move.
    static constexpr std::chrono::milliseconds standardTransition{280};

    // store: the signed-in account's, which account tells the changes of. A
    // transition of zero moves banners at once.
    InAppNotificationOverlay(const OptionalRef<InAppNotificationStore> &store, const CurrentAccount &account,
        std::chrono::milliseconds transition, QWidget *parent);
    ~InAppNotificationOverlay() override;

    // The banners' actions: each removes its banner first.
    void handleTap(const InAppNotificationPayload &payload);
    void handleAction(const InAppNotificationPayload &payload, NotificationRequestAction action);

    // One for each of the store's notifications, in its order; banners on
    // their way out are not among them.
    QList<InAppNotificationBanner *> banners() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void followStore();
    InAppNotificationBanner *makeBanner(const InAppNotificationPayload &payload);
    // New banners slide in from the top edge; the others move to their place.
    void layoutBanners(bool animated, const QList<const InAppNotificationBanner *> &entering);
    void leave(InAppNotificationBanner *banner);
    void moveBanner(InAppNotificationBanner *banner, const QRect &target, bool entering);
    // Clicks land only on banners; with none left the overlay hides.
    void updateMask();

    InAppNotificationBannersModel m_model;
    std::chrono::milliseconds m_transition;
    QList<QPointer<InAppNotificationBanner>> m_banners;
    // The width the banners were last laid out for.
    int m_layoutWidth = -1;
};

} // namespace quorell
