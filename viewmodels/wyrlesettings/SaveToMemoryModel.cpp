/*
 * Loads a preview of one document and saves the document with the memory count that preview gave.
 * Loads replace one another: a new one cancels the last and takes a higher generation number, and
 * an answer with an older number is dropped. A save works on copies and a guarded pointer, so it
 * can finish after the model has gone. A conflict leads back into a load before its message is
 * shown.
 */
#include "viewmodels/wyrlesettings/SaveToMemoryModel.h"

#include "api/client/APIError.h"
#include "api/documents/SavedDocumentsDidChange.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/memory/SavedDocuments.h"
#include "viewmodels/wyrlesettings/SavedDocumentTexts.h"

namespace quorell {

namespace {

// The 409 of a save whose document moved on since its preview.
std::optional<QString> saveToMemoryConflict(const std::exception_ptr &failure)
{
    // Status 409 alone isn't enough: the message must also contain "changed since", in that case.
    // Another 409 is handled as an ordinary failed save.
    if (!isHTTPStatus(failure, 409))
        return std::nullopt;
    const std::optional<QString> message = apiErrorMessage(failure);
    if (message && message->contains(QLatin1String("changed since")))
        return message;
    return std::nullopt;
}

} // namespace

// The user id is read from the member m_services, since the parameter has been moved from by then.
// This relies on m_services being declared before m_userId.
SaveToMemoryModel::SaveToMemoryModel(QString wyrleId, SavedDocumentSource source, SavedDocumentsServices services,
    std::function<void()> dismiss, QObject *parent)
    : QObject(parent)
    , m_wyrleId(std::move(wyrleId))
    , m_source(std::move(source))
    , m_services(std::move(services))
    , m_dismiss(std::move(dismiss))
    , m_userId(m_services.account.accountId())
{
}

SaveToMemoryModel::~SaveToMemoryModel()
{
    // Stops only the preview. A running save is not held in this handle and goes on.
    m_load.cancel();
}

bool SaveToMemoryModel::isNotion() const
{
    return m_source.provider == QLatin1String("notion");
}

QString SaveToMemoryModel::documentWord() const
{
    return isNotion() ? QStringLiteral("Page") : QStringLiteral("Document");
}

QStringList SaveToMemoryModel::previewNotes() const
{
    const QString provider = saveddocuments::providerName(m_source.provider);
    QStringList notes{QStringLiteral("Saving stores a copy of its text in this wyrle's memory in Quorell, split by "
                                     "heading and encrypted as all memory is. When it changes in ")
        + provider + QStringLiteral(", opening the wyrle saves it again.")};
    if (m_preview && m_preview->sharedWyrle) {
        notes.append(QStringLiteral("Every member of this wyrle can read what you save, including members who "
                                    "can't open it in ")
            + provider + QStringLiteral("."));
    }
    return notes;
}

// A preview or an error already there is kept, so coming back to the page doesn't ask again; after
// an error, retry() does.
void SaveToMemoryModel::shown()
{
    // Again after a hide cut the last preview short.
    if (!m_preview && !m_loadError && (m_load.isFinished() || m_load.isCancelled()))
        restartLoad();
}

void SaveToMemoryModel::hidden()
{
    m_load.cancel();
}

void SaveToMemoryModel::setIncludeSubpages(bool include)
{
    // Setting the same value keeps the preview. A real change drops it, because it described the
    // document under the other choice.
    if (m_source.includeSubpages == include)
        return;
    m_source.includeSubpages = include;
    m_notifier.notify(Field::source);
    restartLoad();
}

void SaveToMemoryModel::retry()
{
    restartLoad();
}

void SaveToMemoryModel::cancel()
{
    if (m_dismiss)
        m_dismiss();
}

void SaveToMemoryModel::restartLoad()
{
    m_load.cancel();
    m_load = startTaskNow([this](CancellationToken token) -> QCoro::Task<void> { co_await load(std::move(token)); });
}

QCoro::Task<bool> SaveToMemoryModel::load(CancellationToken token)
{
    const QPointer<SaveToMemoryModel> self(this);
    // If load 1 is waiting when load 2 starts, m_generation becomes 2; load 1 then finds its own 1
    // out of date and returns false without touching any field.
    const quint64 generation = ++m_generation;
    m_notifier.assign(m_loadError, std::optional<QString>(), Field::loadError);
    // With no preview canSave() is false, so an outdated count can't be saved while the new one
    // loads.
    m_notifier.assign(m_preview, std::optional<SavedDocumentPreview>(), Field::preview);
    const Settled<SavedDocumentPreview> outcome =
        co_await guarded(self, settled(m_services.documents.preview(m_wyrleId, m_source, m_userId, token)));
    // Comes before either result is used, so neither a preview nor an error from an overtaken load
    // or a former account gets through.
    if (generation != m_generation || !m_services.account.isCurrent())
        co_return false;
    if (outcome.value) {
        m_notifier.assign(m_preview, outcome.value, Field::preview);
        co_return true;
    }
    // Looked at after the value, so a preview that arrived despite a cancel is still kept. A
    // cancelled failure leaves both preview and error empty, which is the state in which shown()
    // loads again.
    if (token.isCancelled())
        co_return false;
    // The server's own words win; without them the text names the provider, as in "Google Drive
    // didn't return it. Try again later."
    const QString text = apiErrorMessage(outcome.failure)
                             .value_or(saveddocuments::providerName(m_source.provider)
                                 + QStringLiteral(" didn't return it. Try again later."));
    m_notifier.assign(m_loadError, std::optional<QString>(text), Field::loadError);
    m_services.announcer.announce(text);
    co_return true;
}

void SaveToMemoryModel::save()
{
    if (m_isSaving)
        return;
    m_notifier.assign(m_isSaving, true, Field::isSaving);
    m_notifier.assign(m_saveError, std::optional<QString>(), Field::saveError);
    if (!m_preview) {
        m_notifier.assign(m_isSaving, false, Field::isSaving);
        return;
    }
    // All values are copied now, so a later change of the include-pages choice doesn't reach this
    // save. The count is the one in the preview on screen.
    startTaskNow([self = QPointer(this), wyrleId = m_wyrleId, source = m_source, memories = m_preview->memories,
                     userId = m_userId, services = m_services](CancellationToken) {
        return performSave(self, wyrleId, source, memories, userId, services);
    });
}

QCoro::Task<void> SaveToMemoryModel::performSave(QPointer<SaveToMemoryModel> self, QString wyrleId,
    SavedDocumentSource source, qint64 expectedMemories, std::optional<QString> userId, SavedDocumentsServices services)
{
    // Runs on after the page went: the person asked for the save.
    const Settled<SavedDocument> outcome =
        co_await settled(services.documents.save(wyrleId, source, expectedMemories, userId));
    if (!services.account.isCurrent())
        co_return;
    if (outcome.value) {
        // Posted before the check on self, because the rest of the app must hear of the saved
        // document even when this page has gone.
        services.notifications.post(SavedDocumentsDidChange{.wyrleId = wyrleId});
        if (!self)
            co_return;
        // Dismissing may destroy the model, so self is tested again before its field is touched.
        if (self->m_dismiss)
            self->m_dismiss();
        if (self)
            self->m_notifier.assign(self->m_isSaving, false, Field::isSaving);
        co_return;
    }
    if (!self)
        co_return;
    if (const std::optional<QString> conflict = saveToMemoryConflict(outcome.failure)) {
        co_await self->finishConflict(*conflict);
        co_return;
    }
    self->failSave(apiErrorMessage(outcome.failure).value_or(QStringLiteral("It couldn't be saved. Try again later.")));
}

QCoro::Task<void> SaveToMemoryModel::finishConflict(QString message)
{
    const QPointer<SaveToMemoryModel> self(this);
    // The fresh preview replaces whatever preview was loading.
    m_load.cancel();
    // Called directly with a token of its own, so hidden() doesn't cancel it through m_load. It
    // still takes a new generation, so a later change of the include-pages choice overtakes it.
    const bool applied = co_await load({});
    if (!self)
        co_return;
    // True also when the fresh preview failed, and then both errors show. When another load
    // overtook this one, the conflict message is left out, as it no longer belongs to the preview
    // on screen.
    if (applied) {
        m_notifier.assign(m_saveError, std::optional<QString>(message), Field::saveError);
        m_services.announcer.announce(message);
    }
    // Done whether or not the message was applied, so that saving becomes possible again.
    m_notifier.assign(m_isSaving, false, Field::isSaving);
}

void SaveToMemoryModel::failSave(const QString &text)
{
    m_notifier.assign(m_saveError, std::optional<QString>(text), Field::saveError);
    m_services.announcer.announce(text);
    m_notifier.assign(m_isSaving, false, Field::isSaving);
}

} // namespace quorell
