/*
 * Puts the program's tray item on the session bus and keeps the tray informed of it. Showing the
 * item exports its two objects, takes the service name and offers that name to the tray's watcher;
 * hiding it or destroying it undoes this. The setters store a value and then signal through the
 * adaptor, whose getters read the stored value back. m_published records that the export
 * succeeded, and it decides whether a watcher that appears later gets an offer and whether there
 * is anything to withdraw.
 */
#include "platform/tray/StatusNotifierItem.h"

#include "platform/logging/LoggingCategory.h"
#include "platform/tray/StatusNotifierItemAdaptor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusServiceWatcher>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcTray, "tray")

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
// The object on the watcher's service that takes the offers.
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
// A watcher that hangs costs the item, never the program.
constexpr int watcherCallTimeoutMs = 3000;
// A watcher owns its name a moment before it answers on it: an offer made
// in between is made again, a few times, a little later each time.
constexpr int watcherOfferAttempts = 5;
// Multiplied by the number of the try: the pauses are 200, 400, 600 and 800 ms, so five offers
// spread over at least two seconds.
constexpr int watcherOfferPauseMs = 200;

// The name the tray's hosts look for: one per item of this process.
QString itemServiceName()
{
    // The count keeps names apart within the process and the process id between processes: in
    // process 4242 the first item is "org.kde.StatusNotifierItem-4242-1".
    static int made = 0;
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++made);
}

} // namespace

// Building m_menu also registers the D-Bus types, which the adaptor's properties need, before the
// object is exported.
StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QString id, const QList<QAction *> &menu, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_id(std::move(id))
    , m_serviceName(itemServiceName())
    , m_menu(menu)
    , m_adaptor(new StatusNotifierItemAdaptor(*this))
{
    if (!m_bus.isConnected())
        return;
    m_watcher = new QDBusServiceWatcher(watcherService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    // Covers a tray that starts late or restarts. An item that is not published has no name on the
    // bus to offer.
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (m_published)
            offerToWatcher();
    });
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Runs while the members still exist, so the menu is off the bus before it is destroyed.
    withdraw();
}

void StatusNotifierItem::setTitle(const QString &title)
{
    // An unchanged title sends no signal, which spares the host a needless read.
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT m_adaptor->NewTitle();
}

void StatusNotifierItem::setIcon(const QIcon &icon)
{
    // Converted once here rather than at each read by the host. Icons are not compared, so every
    // call signals.
    m_iconImages = statusNotifierImages(icon);
    Q_EMIT m_adaptor->NewIcon();
}

void StatusNotifierItem::setToolTip(const QString &title, const QString &text)
{
    if (m_toolTipTitle == title && m_toolTipText == text)
        return;
    m_toolTipTitle = title;
    m_toolTipText = text;
    Q_EMIT m_adaptor->NewToolTip();
}

void StatusNotifierItem::setNeedsAttention(bool needsAttention)
{
    if (m_needsAttention == needsAttention)
        return;
    m_needsAttention = needsAttention;
    // The signal carries the new status, so the flag must be set before status() is read.
    Q_EMIT m_adaptor->NewStatus(status());
}

void StatusNotifierItem::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (shown)
        publish();
    else
        withdraw();
}

QString StatusNotifierItem::status() const
{
    return m_needsAttention ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
}

StatusNotifierToolTip StatusNotifierItem::toolTip() const
{
    // The tooltip has text only; its icon name and images stay empty.
    return {.iconName = {}, .images = {}, .title = m_toolTipTitle, .text = m_toolTipText};
}

void StatusNotifierItem::publish()
{
    if (!m_bus.isConnected()) {
        qCInfo(lcTray) << "No tray item: no session bus";
        return;
    }
    // The objects go up before the name, so whoever sees the name appear can read them at once.
    // The first failure stops the chain.
    if (!m_bus.registerObject(StatusNotifierItemAdaptor::itemPath(), this, QDBusConnection::ExportAdaptors)
        || !m_bus.registerObject(StatusNotifierItemAdaptor::menuPath(), &m_menu,
            QDBusConnection::ExportScriptableContents)
        || !m_bus.registerService(m_serviceName)) {
        qCWarning(lcTray) << "The tray item could not be put on the bus:" << m_bus.lastError().message();
        // The failure may have come halfway, so objects already exported are taken down again.
        m_bus.unregisterObject(StatusNotifierItemAdaptor::itemPath());
        m_bus.unregisterObject(StatusNotifierItemAdaptor::menuPath());
        return;
    }
    // Set only after all three registrations; withdraw relies on it to know there is something to
    // undo.
    m_published = true;
    offerToWatcher();
}

void StatusNotifierItem::withdraw()
{
    if (!m_published)
        return;
    m_published = false;
    // The reverse of publishing: the name goes first, so the item is no longer announced when its
    // objects disappear.
    m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(StatusNotifierItemAdaptor::itemPath());
    m_bus.unregisterObject(StatusNotifierItemAdaptor::menuPath());
}

void StatusNotifierItem::offerToWatcher(int attempt)
{
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherInterface,
        QStringLiteral("RegisterStatusNotifierItem"));
    call.setArguments({m_serviceName});
    // The call returns at once and the answer arrives in finished. As a child of the item, the
    // pending call goes with it if the item is destroyed first.
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, watcherCallTimeoutMs), this);
    // Each offer takes a new number, retries included. If the watcher reappears while a retry is
    // waiting, the newer offer raises m_offers and the old retry finds its number out of date.
    const quint64 offer = ++m_offers;
    connect(pending, &QDBusPendingCallWatcher::finished, this,
        [this, attempt, offer](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            const QDBusPendingReply<> reply = *finished;
            if (!reply.isError())
                return;
            const QDBusError::ErrorType error = reply.error().type();
            // No watcher yet is the usual case before the tray starts: the item
            // is offered again when one appears.
            if (error == QDBusError::ServiceUnknown)
                return;
            // These errors mean that the name has an owner but the object or method does not
            // answer yet, so waiting may help. Others, a timeout among them, are logged and not
            // retried.
            const bool notReadyYet = error == QDBusError::UnknownObject || error == QDBusError::UnknownMethod
                || error == QDBusError::UnknownInterface;
            if (notReadyYet && attempt + 1 < watcherOfferAttempts) {
                QTimer::singleShot(watcherOfferPauseMs * (attempt + 1), this, [this, attempt, offer] {
                    // Hidden meanwhile, or offered anew: this offer is over.
                    if (m_published && offer == m_offers)
                        offerToWatcher(attempt + 1);
                });
                return;
            }
            qCWarning(lcTray) << "The tray did not take the item:" << reply.error().name();
        });
}

} // namespace quorell
