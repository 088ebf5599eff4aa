/*
 * Takes an external share from the file list to a copied link, over a coordinator that is handed
 * in. What is locked, running or dismissible is worked out from the coordinator at each call; the
 * model's own changing state is the load handle and the copied flag. Intents go down to the
 * coordinator, and its changes return through coordinatorChanged(), which speaks outcomes and then
 * emits changed(). A create commits the analytics attempt before it starts and settles it from the
 * phase the run leaves.
 */
#include "viewmodels/assets/share/AssetShareSheetModel.h"

#include "base/text/ByteCountFormatter.h"
#include "base/time/LocaleDateFormat.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetLabels.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "platform/clipboard/Clipboard.h"
#include "services/analytics/AnalyticsService.h"

#include <QtCore/QLocale>

namespace quorell {

// These strings are built during static initialisation, so static initialisers in other source
// files must not rely on them.
const QString AssetShareSheetModel::loadingText = QStringLiteral("Loading files\u2026");
const QString AssetShareSheetModel::loadFailedText = QStringLiteral("Couldn't load the asset's files.");
const QString AssetShareSheetModel::noFilesText = QStringLiteral("This asset has no files to share.");
const QString AssetShareSheetModel::sourceFooter =
    QStringLiteral("Recipients see the title and the files you choose, and nothing else from Quorell.");
const QString AssetShareSheetModel::filesFooter =
    QStringLiteral("The link opens a copy of these files as they are now. Later changes to the asset don't reach it.");
const QString AssetShareSheetModel::disclosureText = QStringLiteral(
    "Anyone with the link can open these files until it expires or is revoked. They can keep anything they view "
    "or download: revoking the link doesn't remove copies they already have.");
const QString AssetShareSheetModel::custodyText = QStringLiteral(
    "The copy is encrypted on this device with a new key that only the link carries. Quorell stores the copy but "
    "can't read it. This asset, and who can read it in Quorell, don't change.");
const QString AssetShareSheetModel::createdAnnouncement =
    QStringLiteral("Link created. Copy it now; it isn't shown again.");
const QString AssetShareSheetModel::copiedAnnouncement = QStringLiteral("Link copied");

AssetShareSheetModel::AssetShareSheetModel(AssetShareSheetRequest request, std::shared_ptr<Coordinator> coordinator,
    Services services, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_coordinator(std::move(coordinator))
    , m_services(services)
{
    // With this as the receiver, Qt drops the connection when the model is destroyed, even if a
    // running create still keeps the coordinator alive.
    connect(m_coordinator.get(), &Coordinator::changed, this, &AssetShareSheetModel::coordinatorChanged);
}

AssetShareSheetModel::~AssetShareSheetModel()
{
    disappear();
}

bool AssetShareSheetModel::areChoicesLocked() const
{
    // The sent flag covers what the two phase tests miss: after a create went out and failed, the
    // phase is neither Creating nor Created, yet the choices must stay as they were sent.
    const Coordinator::Phase &phase = m_coordinator->phase();
    return m_coordinator->isCreateSent() || std::holds_alternative<sharephase::Creating>(phase)
        || std::holds_alternative<sharephase::Created>(phase);
}

bool AssetShareSheetModel::isCreating() const
{
    return std::holds_alternative<sharephase::Creating>(m_coordinator->phase());
}

bool AssetShareSheetModel::canDismissInteractively() const
{
    // Created blocks dismissal too, because the link isn't shown again and a stray Escape would
    // lose it before it is copied.
    return !isCreating() && !std::holds_alternative<sharephase::Created>(m_coordinator->phase());
}

QString AssetShareSheetModel::sourceCaption(const Asset &asset)
{
    // "Approved" is fixed wording, so the asset must be an approved one. The send sheet's
    // sourceCaption() builds the same text separately; change the two together.
    return humanizedSnakeCase(asset.type.rawValue) + QStringLiteral(" \u00b7 Approved");
}

QString AssetShareSheetModel::sizeText(const AssetFile &file)
{
    return AssetFile::sizeFormatter().text(file.sizeBytes);
}

QString AssetShareSheetModel::largeFileLine(const AssetFile &file)
{
    // The 10 MB is wording only. No size is compared here, so the caller decides which files get
    // this line.
    return sizeText(file) + QStringLiteral(" \u00b7 Files over 10 MB can't be shared yet");
}

bool AssetShareSheetModel::isOverFileLimit(qsizetype selectedCount)
{
    // Exactly maxFileCount files are still allowed; the warning starts at one more.
    return selectedCount > Coordinator::maxFileCount;
}

QString AssetShareSheetModel::filesFooterText(qsizetype selectedCount)
{
    if (!isOverFileLimit(selectedCount))
        return filesFooter;
    return QStringLiteral("A link can hold up to ") + QString::number(Coordinator::maxFileCount)
        + QStringLiteral(" files. Turn some off.");
}

// Nothing is filtered here: the caller passes only the chosen files that the link can't preview.
// For "a.zip" and "b.docx" the text begins "With downloads off, recipients can't open a.zip,
// b.docx".
std::optional<QString> AssetShareSheetModel::noPreviewWarning(const QList<AssetFile> &files)
{
    if (files.isEmpty())
        return std::nullopt;
    QStringList names;
    for (const AssetFile &file : files)
        names.append(file.fileName);
    return QStringLiteral("With downloads off, recipients can't open ") + names.join(QStringLiteral(", "))
        + QStringLiteral(": the link previews only images and text.");
}

QString AssetShareSheetModel::createdFooter(const QDateTime &expiresAt)
{
    // Converted once, before date and time are split, so both belong to the viewer's time zone. An
    // expiry at 23:30 UTC reads as 01:30 on the next day for someone two hours ahead.
    const QDateTime local = expiresAt.toLocalTime();
    const QLocale locale;
    // In the locale's order, as every other date the app shows.
    const QString when = locale.toString(local.date(), dayMonthFormat(locale, u"MMM", true)) + QStringLiteral(" at ")
        + locale.toString(local.time(), shortTimeFormat(locale));
    return QStringLiteral("Copy the link now. It isn't shown again, and Quorell keeps no copy of its key. It expires ")
        + when + QStringLiteral("; you can revoke it from the asset's details.");
}

// The handle is unset until the first call and stays set after a load ends, so later calls return
// early. Loading again takes both a cancelled handle and a phase that is still Loading: if the
// files had arrived before the cancel, they are kept. A failed load is not repeated here; retry()
// does that.
void AssetShareSheetModel::appear()
{
    // Shown again after a hide stopped its load, the sheet lists the files anew.
    if (m_load && !(m_load->isCancelled() && std::holds_alternative<sharephase::Loading>(m_coordinator->phase())))
        return;
    m_load = startTaskNow(
        [coordinator = m_coordinator](CancellationToken token) { return coordinator->load(std::move(token)); });
}

void AssetShareSheetModel::stopLoading()
{
    // The cancelled handle stays in m_load because appear() reads its state. Resetting it would
    // make the next appearance load again even when the files are already listed.
    if (m_load)
        m_load->cancel();
}

void AssetShareSheetModel::disappear()
{
    // Hiding alone calls for just this step. Forgetting the attempt as well is for a sheet that is
    // gone, and the destructor repeats both.
    stopLoading();
    m_coordinator->forgetAttempt();
}

void AssetShareSheetModel::retry()
{
    // Not the shown sheet's load: it runs to its end, and the coordinator
    // drops what arrives for another account.
    startTaskLater([coordinator = m_coordinator](CancellationToken) { return coordinator->load(); });
}

void AssetShareSheetModel::setIncluded(const AssetFile &file, bool included)
{
    m_coordinator->setSelected(included, file);
}

void AssetShareSheetModel::setExpiry(AssetShareExpiry expiry)
{
    // A change that comes after the lock is dropped, and no changed() follows from here.
    if (!areChoicesLocked())
        m_coordinator->setExpiry(expiry);
}

void AssetShareSheetModel::setAllowDownload(bool allowDownload)
{
    if (!areChoicesLocked())
        m_coordinator->setAllowDownload(allowDownload);
}

void AssetShareSheetModel::create()
{
    // Tested before the commit, so a request that can't go ahead leaves the presenter's attempt
    // uncommitted.
    if (!m_coordinator->canCreate())
        return;
    // From here a cancel of the presenter's attempt is no longer reported.
    const FeatureAttempt attempt = m_services.analytics.commitFeatureAttempt(m_request.attempt);
    // std::ref keeps the capture a reference to the service, where a plain init-capture would try
    // to copy it. The service must outlive the run, which can outlast this model.
    startTaskNow([coordinator = m_coordinator, analytics = std::ref(m_services.analytics), attempt](CancellationToken) {
        return createTask(coordinator, analytics, attempt);
    });
}

// The parameters are taken by value so that they live in the coroutine's own frame. The shared
// pointer there keeps the coordinator alive across the await, whatever happens to the sheet.
QCoro::Task<void> AssetShareSheetModel::createTask(std::shared_ptr<Coordinator> coordinator,
    std::reference_wrapper<AnalyticsService> analytics, FeatureAttempt attempt)
{
    // Not cancelled with the sheet: its attempt is settled by what the run left.
    co_await coordinator->create();
    // Read after the await, since the create returns no result. A phase other than Created or
    // Failed gives no outcome to report, so the attempt is discarded and counts as neither.
    const Coordinator::Phase &phase = coordinator->phase();
    if (std::holds_alternative<sharephase::Created>(phase))
        analytics.get().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    else if (std::holds_alternative<sharephase::Failed>(phase))
        analytics.get().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::unknown);
    else
        analytics.get().discardAttempt(attempt.id);
}

void AssetShareSheetModel::copyLink()
{
    // Points into the coordinator's phase, so it must not be used after that phase changes.
    const auto *created = std::get_if<sharephase::Created>(&m_coordinator->phase());
    if (!created)
        return;
    // Cleared first, so that if the write fails, older content isn't left to be pasted in the
    // link's place.
    m_services.clipboard.clear();
    // The link carries the share's key: kept out of clipboard managers' history.
    if (!m_services.clipboard.setText(created->link.toString(QUrl::FullyEncoded), true))
        return;
    // Reached only once the clipboard took the link. The flag is set before changed() so that a
    // sheet reading isCopied() in response sees true, and it is not set back afterwards.
    m_copied = true;
    m_services.announcer.announce(copiedAnnouncement);
    Q_EMIT changed();
}

void AssetShareSheetModel::coordinatorChanged(AssetShareCoordinator::Field field)
{
    // Only a phase change is spoken, and Loading and Creating pass in silence. A change of another
    // field goes straight to the signal below.
    if (field == AssetShareCoordinator::Field::phase) {
        const Coordinator::Phase &phase = m_coordinator->phase();
        if (std::holds_alternative<sharephase::Created>(phase))
            m_services.announcer.announce(createdAnnouncement);
        else if (const auto *failed = std::get_if<sharephase::Failed>(&phase))
            m_services.announcer.announce(failed->message);
        else if (std::holds_alternative<sharephase::LoadFailed>(phase))
            m_services.announcer.announce(loadFailedText);
    }
    // Emitted for every field, after any announcement.
    Q_EMIT changed();
}

} // namespace quorell
