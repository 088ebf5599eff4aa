/*
 * Keeps one icon's picture in step with its wyrle and its visibility. Setting a wyrle or showing
 * the icon leads to restart, which cancels the previous load, decides whether the old picture may
 * stay and starts a new load. The load tries the cache, then loops over the backend, and hands
 * what it gets to adopt. Hiding the icon cancels the load but keeps the picture.
 */
#include "viewmodels/workspace/WyrleAvatarLoader.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "services/account/CurrentAccount.h"
#include "viewmodels/workspace/WyrleAvatarSource.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// The text the load is keyed by: a change of anything else starts nothing.
QString wyrleAvatarKey(const std::optional<Wyrle> &wyrle)
{
    // No wyrle gives "|", and a wyrle "a" without an avatar gives "a|", so gaining an avatar value
    // or losing it changes the key.
    if (!wyrle)
        return QStringLiteral("|");
    return wyrle->id + u'|' + wyrle->avatar.value_or(QString());
}

// The exception's type can only be examined by throwing it again. The pointer must not be null,
// which the caller checks first.
bool meansNoPicture(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        return error.httpStatus() == 404;
    } catch (...) {
        return false;
    }
}

} // namespace

WyrleAvatarLoader::WyrleAvatarLoader(const WyrleAvatarSource &source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
}

WyrleAvatarLoader::~WyrleAvatarLoader()
{
    m_load.cancel();
}

void WyrleAvatarLoader::setWyrle(const std::optional<Wyrle> &wyrle)
{
    // The keys are compared before m_wyrle is overwritten. While hidden, the new wyrle is only
    // stored, and shown() loads it later.
    const bool rekeyed = wyrleAvatarKey(wyrle) != wyrleAvatarKey(m_wyrle);
    m_wyrle = wyrle;
    if (rekeyed && m_shown)
        restart();
}

void WyrleAvatarLoader::shown()
{
    if (m_shown)
        return;
    m_shown = true;
    restart();
}

void WyrleAvatarLoader::hidden()
{
    m_shown = false;
    m_load.cancel();
}

void WyrleAvatarLoader::restart()
{
    m_load.cancel();
    // The picture's own id is compared, not the previous wyrle's, since that one may never have
    // got a picture.
    const bool keepsPicture = m_wyrle && m_wyrle->avatar && m_imageWyrleId == m_wyrle->id;
    if (!keepsPicture && !m_image.isNull()) {
        m_image = QImage();
        m_notifier.notify(Field::image);
    }
    if (!m_wyrle || !m_wyrle->avatar)
        return;
    // The task gets a copy of the wyrle, so setWyrle can replace m_wyrle while it waits.
    m_load = startTaskNow([this, wyrle = *m_wyrle](CancellationToken token) { return load(wyrle, token); });
}

QCoro::Task<void> WyrleAvatarLoader::load(Wyrle wyrle, CancellationToken token)
{
    const QPointer<WyrleAvatarLoader> self(this);
    const QString avatar = *wyrle.avatar;
    if (const std::optional<QByteArray> cached = m_source.readCached(wyrle.id, avatar)) {
        // Cached bytes that don't decode are passed over, and the backend is asked instead.
        if (QImage image = QImage::fromData(*cached); !image.isNull()) {
            adopt(std::move(image), wyrle.id);
            co_return;
        }
    }
    while (!token.isCancelled()) {
        // Taken anew in each round, so a retry after a change of account asks for the one signed
        // in by then.
        const AccountHandle account = m_source.account.handle();
        if (account.isCurrent()) {
            // Named before the co_await: GCC 12 destroys a capturing lambda made inside it twice.
            auto fetch = [&] { return m_source.fetch(wyrle.id, avatar, account.accountId(), token); };
            const Settled<QByteArray> reply = co_await guarded(self, settled(fetch));
            if (token.isCancelled())
                co_return;
            if (reply.value && account.isCurrent()) {
                m_source.storeCached(*reply.value, wyrle.id, avatar);
                // Bytes that do not decode still end the load: the disc stays.
                adopt(QImage::fromData(*reply.value), wyrle.id);
                co_return;
            }
            if (reply.failure && isCancellationError(reply.failure))
                co_return;
            // Nothing is adopted here, so an earlier picture of the same wyrle stays.
            if (reply.failure && meansNoPicture(reply.failure))
                co_return;
        }
        // Signed out, failed, or answered once its account's session ended.
        co_await guarded(self, m_source.clock.sleep(retryInterval, token));
    }
}

void WyrleAvatarLoader::adopt(QImage image, const QString &wyrleId)
{
    // Picture and id both change before the notification, so a listener finds them matching.
    m_image = std::move(image);
    m_imageWyrleId = wyrleId;
    m_notifier.notify(Field::image);
}

} // namespace quorell
