/*
 * Keeps the photo on screen in step with the server and carries a picked photo through reading,
 * cropping and upload. Downloads and file reads hold the model weakly and lock it again after each
 * await, while an upload holds it strongly and so finishes after the page has gone.
 * m_localPhotoEdits settles races between the two sides: a pick, a crop or a chosen symbol raises
 * it, and a reload that started at a lower count stops. m_shownAvatarFileId records which server
 * photo the page has dealt with, and comparing it with the current id tells whether a reload is
 * due.
 */
#include "viewmodels/wyrlesettings/WyrleSettingsModel.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"

#include <chrono>
#include <utility>

namespace quorell {

namespace {

constexpr std::chrono::seconds kWyrleAvatarRetryInterval{10};

bool wyrleAvatarIsMissing(const std::exception_ptr &failure)
{
    // Only a 404 ends the reload as a missing photo; other failures lead to another attempt.
    return readError(
        failure, [](const Error &e) { return e.httpStatus() == 404; }, false);
}

} // namespace

void WyrleSettingsModel::loadFirstAvatar()
{
    m_shownAvatarFileId = m_wyrle.avatar;
    const std::optional<QString> fileId = currentAvatarFileId();
    // A wyrle without a photo starts no download, and its symbol stays.
    if (!fileId)
        return;
    m_firstLoad = startTaskNow([self = weak_from_this(), fileId = *fileId](CancellationToken token) {
        return loadAvatar(self, fileId, std::move(token));
    });
}

QCoro::Task<void> WyrleSettingsModel::loadAvatar(std::weak_ptr<WyrleSettingsModel> weak, QString fileId,
    CancellationToken token)
{
    std::optional<QString> uid;
    QCoro::Task<QByteArray> fetch;
    {
        // Locked only while the request is built; a strong pointer kept across the await would
        // hold the model alive for the whole download.
        const std::shared_ptr<WyrleSettingsModel> self = weak.lock();
        if (!self || !(uid = self->accountUserId()))
            co_return;
        fetch = self->m_deps.fetchAvatar(self->m_wyrle.id, fileId, *uid, token);
    }
    const Settled<QByteArray> outcome = co_await settled(std::move(fetch));
    const std::shared_ptr<WyrleSettingsModel> self = weak.lock();
    // The bytes count only for the user they were fetched for. A failed first load ends here
    // without a message or a retry.
    if (!self || token.isCancelled() || !outcome.value || self->accountUserId() != uid)
        co_return;
    // A photo cropped meanwhile is newer than this download.
    if (!self->m_avatarImageData)
        self->m_notifier.assign(self->m_avatarImageData, *outcome.value, Field::avatarImageData);
}

void WyrleSettingsModel::photoChangedElsewhere()
{
    ++m_photoChangedElsewhere;
    // Cancelled before a new reload starts, so two downloads never compete for the same photo.
    m_reload.cancel();
    if (!m_isOnScreen)
        return;
    m_reload = startTaskNow(
        [self = weak_from_this()](CancellationToken token) { return reloadAvatar(self, std::move(token)); });
}

QCoro::Task<void> WyrleSettingsModel::reloadAvatar(std::weak_ptr<WyrleSettingsModel> weak, CancellationToken token)
{
    int edits = 0;
    {
        const std::shared_ptr<WyrleSettingsModel> self = weak.lock();
        if (!self || self->m_photoChangedElsewhere < 1)
            co_return;
        // The count at the start marks this reload. If it is 2 here and pickPhoto raises it to 3
        // during a download, current() returns null after the await and the server's photo is not
        // put over the person's choice.
        edits = self->m_localPhotoEdits;
    }
    // Once the page's own photo edits moved past it, no answer applies: the
    // reload stops instead of asking again.
    const auto current = [&weak, &token, edits]() -> std::shared_ptr<WyrleSettingsModel> {
        // The returned pointer is both the check and the hold: while the caller keeps it, the
        // model can't be destroyed.
        std::shared_ptr<WyrleSettingsModel> self = weak.lock();
        return self && !token.isCancelled() && self->m_localPhotoEdits == edits ? self : nullptr;
    };
    // Each round reads the user and the file id afresh, so a retry asks for the photo that is
    // current by then, not the one that first failed.
    while (true) {
        QString uid;
        QCoro::Task<QByteArray> fetch;
        std::optional<QString> fileId;
        {
            const std::shared_ptr<WyrleSettingsModel> self = current();
            if (!self)
                co_return;
            const std::optional<QString> signedIn = self->accountUserId();
            if (!signedIn)
                co_return;
            uid = *signedIn;
            fileId = self->currentAvatarFileId();
            // The photo was removed elsewhere: drop its bytes and go back to the symbol.
            if (!fileId) {
                self->setPhotoState(std::nullopt, std::nullopt, false);
                co_return;
            }
            fetch = self->m_deps.fetchAvatar(self->m_wyrle.id, *fileId, uid, token);
        }
        Settled<QByteArray> outcome = co_await settled(std::move(fetch));
        {
            const std::shared_ptr<WyrleSettingsModel> self = current();
            if (!self)
                co_return;
            // The account is compared again because it may have changed during the download.
            if (outcome.value && self->accountUserId() == uid) {
                self->setPhotoState(std::move(*outcome.value), fileId, true);
                co_return;
            }
            if (wyrleAvatarIsMissing(outcome.failure)) {
                // Keeps the missing id, so the watcher asks no more for it.
                self->setPhotoState(std::nullopt, fileId, false);
                co_return;
            }
        }
        Clock *clock = nullptr;
        // Only the clock's address is carried over the wait, so that the model can go away
        // meanwhile. This relies on the clock outliving the page.
        if (const std::shared_ptr<WyrleSettingsModel> self = weak.lock())
            clock = &self->m_deps.clock;
        if (!clock)
            co_return;
        // The wait takes the same token as the download, and a wait that fails ends the reload
        // instead of starting another round.
        const Settled<void> slept = co_await settled(clock->sleep(kWyrleAvatarRetryInterval, token));
        if (slept.failure)
            co_return;
    }
}

// Sets the bytes, the file id and the photo flag of both the shown and the saved face together.
// The saved face must follow, because a failed upload later restores its flag from there. Symbol
// and tint are left alone.
void WyrleSettingsModel::setPhotoState(std::optional<QByteArray> data, std::optional<QString> fileId, bool isPhoto)
{
    m_notifier.assign(m_avatarImageData, std::move(data), Field::avatarImageData);
    m_shownAvatarFileId = std::move(fileId);
    IconFace shown = m_shownFace;
    shown.isPhoto = isPhoto;
    m_notifier.assign(m_shownFace, shown, Field::shownFace);
    m_savedFace.isPhoto = isPhoto;
}

void WyrleSettingsModel::pickPhoto(const QString &path)
{
    // A new pick is refused while a face save or an upload is running, as both decide whether the
    // photo or the symbol is shown.
    if (!isScreenUser() || m_isSavingFace || m_isUploadingAvatar)
        return;
    // Names this pick. If photo A is still being read when B is chosen, A's bytes arrive with an
    // id that no longer matches m_selectedPhoto and are dropped.
    const QUuid pick = QUuid::createUuid();
    m_selectedPhoto = pick;
    ++m_localPhotoEdits;
    startTaskNow(
        [self = weak_from_this(), pick, path](CancellationToken) { return readPickedPhoto(self, pick, path); });
}

QCoro::Task<void> WyrleSettingsModel::readPickedPhoto(std::weak_ptr<WyrleSettingsModel> weak, QUuid pick, QString path)
{
    QCoro::Task<std::optional<QByteArray>> reading;
    if (const std::shared_ptr<WyrleSettingsModel> self = weak.lock())
        reading = self->m_deps.readPhoto(path);
    else
        co_return;
    const Settled<std::optional<QByteArray>> outcome = co_await settled(std::move(reading));
    // A read that threw is passed on as no data, so it gets the same message as an unreadable
    // file.
    if (const std::shared_ptr<WyrleSettingsModel> self = weak.lock())
        self->receivePickedPhoto(pick, outcome.value ? *outcome.value : std::nullopt);
}

void WyrleSettingsModel::receivePickedPhoto(const QUuid &pick, std::optional<QByteArray> data)
{
    // Another photo or a symbol was chosen while this one was read.
    if (m_selectedPhoto != pick)
        return;
    m_selectedPhoto.reset();
    // Empty bytes count as an unreadable photo and never reach the crop sheet.
    if (data && !data->isEmpty())
        m_notifier.assign(m_photoToCrop, PhotoToCrop{.id = QUuid::createUuid(), .data = std::move(*data)},
            Field::photoToCrop);
    else
        setError(QStringLiteral("Couldn't open that photo. Choose another."));
}

void WyrleSettingsModel::cropped(const QByteArray &jpeg)
{
    m_notifier.assign(m_photoToCrop, std::nullopt, Field::photoToCrop);
    // The cropped photo is shown before it is uploaded. m_savedFace stays as it was, so a failed
    // upload can still go back to it.
    m_notifier.assign(m_avatarImageData, jpeg, Field::avatarImageData);
    IconFace shown = m_shownFace;
    shown.isPhoto = true;
    m_notifier.assign(m_shownFace, shown, Field::shownFace);
    // Set before the upload starts, since the DidUpdateWyrle observer skips updates while it is
    // true.
    m_notifier.assign(m_isUploadingAvatar, true, Field::isUploadingAvatar);
    ++m_localPhotoEdits;
    // Captures a shared pointer, unlike the downloads, so leaving the page doesn't lose the
    // upload.
    startTaskLater([self = shared_from_this(), jpeg](CancellationToken) { return uploadAvatarPhoto(self, jpeg); });
}

void WyrleSettingsModel::cropCancelled()
{
    m_notifier.assign(m_photoToCrop, std::nullopt, Field::photoToCrop);
    // The pick raised m_localPhotoEdits and so stopped any reload under way. With the crop
    // abandoned, a change that is still not shown has to be fetched again.
    if (currentAvatarFileId() != m_shownAvatarFileId)
        photoChangedElsewhere();
}

QCoro::Task<void> WyrleSettingsModel::uploadAvatarPhoto(std::shared_ptr<WyrleSettingsModel> self, QByteArray jpeg)
{
    const std::optional<QString> uid = self->accountUserId();
    if (!uid) {
        self->restoreFaceAfterFailedUpload();
        self->setError(QStringLiteral("Sign in again to change the photo."));
    } else {
        QCoro::Task<void> upload = self->m_deps.uploadAvatar(self->m_wyrle.id, std::move(jpeg), *uid);
        const Settled<void> outcome = co_await settled(std::move(upload));
        if (!outcome.failure) {
            self->markPhotoSaved(*uid);
        } else {
            self->restoreFaceAfterFailedUpload();
            self->setError(QStringLiteral("Couldn't upload the photo. Try again."));
        }
    }
    // After this turn, so a "didUpdateWyrle" the upload caused finds it still running.
    co_await nextEventLoopTurn();
    self->m_notifier.assign(self->m_isUploadingAvatar, false, Field::isUploadingAvatar);
}

void WyrleSettingsModel::markPhotoSaved(const QString &uploadedAs)
{
    // If the account ended or changed during the upload, the page's saved state isn't touched and
    // no confirmed write is noted.
    if (accountUserId() != uploadedAs)
        return;
    m_savedFace.isPhoto = true;
    noteConfirmedWrite();
}

void WyrleSettingsModel::restoreFaceAfterFailedUpload()
{
    IconFace shown = m_shownFace;
    // Only the photo flag goes back; the shown symbol and tint stay.
    shown.isPhoto = m_savedFace.isPhoto;
    m_notifier.assign(m_shownFace, shown, Field::shownFace);
    // The cropped bytes replaced the earlier photo in m_avatarImageData, so that one must be
    // downloaded again.
    if (m_savedFace.isPhoto)
        photoChangedElsewhere();
}

} // namespace quorell
