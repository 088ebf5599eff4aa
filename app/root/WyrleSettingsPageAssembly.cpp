/*
 * Connects a wyrle's settings page to the live services and makes it for both layouts. Small
 * helpers read a picked photo, save changes, upload an avatar and ask for a file;
 * wyrleSettingsDependencies binds the first three to one account's services, and
 * makeWyrleSettingsView builds the view from the result. The desktop pane and the mobile page both
 * go through that function and add their own navigation for opening the memory and leaving the
 * page.
 */
#include "app/root/WyrleSettingsPageAssembly.h"

#include "api/client/APIClient.h"
#include "api/wyrles/WyrlesAPI.h"
#include "base/async/BackgroundWork.h"
#include "platform/logging/LoggingCategory.h"
#include "services/imaging/BoundedImageDecoding.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/wyrles/WyrleService.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellPaneChoice.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcWyrleSettingsPage, "WyrleSettings")

// A regular file's bytes up to the cap for pictures; none beyond it.
std::optional<QByteArray> wyrleSettingsReadPhotoFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than the cap is asked for, so that a file that is too big shows itself without
    // being read whole: with a cap of 10, a 50-byte file gives 11 bytes and is refused, while a
    // 10-byte file gives 10 and passes. A failed read gives an empty array and ends as an empty
    // file does.
    QByteArray bytes = file.read(kMaxEncodedImageBytes + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxEncodedImageBytes)
        return std::nullopt;
    return bytes;
}

// Reads the file off the calling thread, so a slow disk does not hold up the window.
QCoro::Task<std::optional<QByteArray>> wyrleSettingsReadPhoto(QString path)
{
    FutureResult<std::optional<QByteArray>> reading =
        runInBackground([path = std::move(path)] { return wyrleSettingsReadPhotoFile(path); });
    co_return co_await reading;
}

// The strings and the body come by value because they must last in the coroutine's frame across
// the wait; api and wyrles are references and have to outlive it. If the request throws, the cache
// is left alone and the error goes to the awaiting caller.
QCoro::Task<void> wyrleSettingsUpdate(QString wyrleId, WyrlesAPI::UpdateWyrleRequest body,
    std::optional<QString> userId, APIClient &api, WyrleService &wyrles)
{
    co_await WyrlesAPI::updateWyrle(std::move(wyrleId), std::move(body), std::move(userId), api);
    // Every cached list still holds the old values.
    wyrles.invalidateCache();
}

QCoro::Task<void> wyrleSettingsUpload(QString wyrleId, QByteArray jpeg, QString userId, APIClient &api,
    WyrleService &wyrles)
{
    // The id is copied, not moved, because the log line below still uses it.
    co_await WyrlesAPI::uploadAvatar(wyrleId, std::move(jpeg), std::move(userId), api);
    qCInfo(lcWyrleSettingsPage).noquote() << QStringLiteral("✅ Avatar uploaded for wyrle ") + wyrleId;
    // The next list brings the new avatar id.
    wyrles.invalidateCache();
}

void wyrleSettingsPromptForPhoto(QWidget &parent, std::function<void(const QString &)> chosen)
{
    auto *dialog = new QFileDialog(&parent, QStringLiteral("Choose a Photo"), QDir::homePath());
    dialog->setObjectName(QStringLiteral("wyrle-settings-photo-picker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.tif *.tiff *.heic *.heif)"));
    // A cancelled dialog does not emit fileSelected, so chosen is then not called at all.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen = std::move(chosen)](const QString &path) {
        if (!path.isEmpty())
            chosen(path);
    });
    // Returns at once rather than waiting for the choice, which is why the dialog is on the heap
    // and deletes itself when closed.
    dialog->open();
}

WyrleSettingsDependencies wyrleSettingsDependencies(const WyrleSettingsPageServices &s)
{
    WorkspaceStore &workspace = s.workspace;
    return {
        .clock = s.clock,
        .announcer = s.announcer,
        .notifications = s.notifications,
        .account = s.account,
        .storedWyrle = [&workspace](const QString &wyrleId) -> std::optional<Wyrle> {
            // Looks through the list at each call and returns a copy, so later changes to the
            // store do not touch what the caller holds.
            for (const Wyrle &wyrle : workspace.wyrles()) {
                if (wyrle.id == wyrleId)
                    return wyrle;
            }
            return std::nullopt;
        },
        .updateWyrle =
            [&api = s.api, &wyrles = s.wyrles, userId = s.account.accountId()](QString wyrleId,
                WyrlesAPI::UpdateWyrleRequest body) {
                // The user id was taken when these dependencies were made, so an update names the
                // account the page belongs to; the avatar functions get theirs from the caller
                // instead.
                return wyrleSettingsUpdate(std::move(wyrleId), std::move(body), userId, api, wyrles);
            },
        .noteWyrleSaved = [&workspace] { workspace.noteWyrleSavedElsewhere(); },
        .fetchAvatar =
            [&api = s.api](QString wyrleId, QString avatar, QString expectedUserId, CancellationToken token) {
                return WyrlesAPI::fetchAvatar(std::move(wyrleId), std::move(avatar), std::move(expectedUserId), api,
                    std::move(token));
            },
        .uploadAvatar =
            [&api = s.api, &wyrles = s.wyrles](QString wyrleId, QByteArray jpeg, QString expectedUserId) {
                return wyrleSettingsUpload(std::move(wyrleId), std::move(jpeg), std::move(expectedUserId), api, wyrles);
            },
        .readPhoto = [](QString path) { return wyrleSettingsReadPhoto(std::move(path)); },
        .accountContext = [&workspace] { return workspace.accountMutationContext(); },
        .isContextCurrent =
            [&workspace](const WorkspaceAccountMutationContext &context) {
                return workspace.isAccountMutationContextValid(context);
            },
        .deleteWyrle =
            [&wyrles = s.wyrles](QString wyrleId, WorkspaceAccountMutationContext context) {
                return wyrles.deleteWyrle(std::move(wyrleId), std::move(context));
            },
    };
}

} // namespace

WyrleSettingsView *makeWyrleSettingsView(const WyrleSettingsPageServices &services, const Wyrle &wyrle,
    WyrleSettingsViewInputs inputs, QWidget *parent)
{
    if (!inputs.choosePhoto)
        inputs.choosePhoto = wyrleSettingsPromptForPhoto;
    return new WyrleSettingsView(wyrleSettingsDependencies(services), wyrle, std::move(inputs), parent);
}

ShellPaneFactory::Make makeWyrleSettingsPane(WyrleSettingsPageServices services)
{
    return [services = std::move(services)](const ShellPaneChoice &choice, ShellContentModel &content,
               QWidget *parent) -> QWidget * {
        // Both are dereferenced below, so a choice without one of them makes no pane.
        if (!choice.wyrle || !choice.place)
            return nullptr;
        // The callbacks may run after the shell's content is gone; the guarded pointer is then
        // null and they do nothing. The id and place are copied because choice is only lent for
        // this call.
        const QPointer<ShellContentModel> shell(&content);
        const QString wyrleId = choice.wyrle->id;
        const WorkspaceTab place = *choice.place;
        return makeWyrleSettingsView(services, *choice.wyrle,
            {
                .openMemory =
                    [shell, wyrleId] {
                        if (shell)
                            shell->openMemory(wyrleId);
                    },
                .onDeleted =
                    [shell, place](const QString &) {
                        if (shell)
                            shell->closePlace(place, std::nullopt);
                    },
            },
            parent);
    };
}

MobileChatsPageFactory::Make makeMobileWyrleSettingsPage(WyrleSettingsPageServices services)
{
    return [services = std::move(services)](const MobileChatsStackPage &page, MobileChatsRootModel &model,
               QWidget *parent) -> QWidget * {
        if (!page.wyrle)
            return nullptr;
        const QPointer<MobileChatsRootModel> root(&model);
        WyrleSettingsView *view = makeWyrleSettingsView(services, *page.wyrle,
            {.openMemory =
                    [root] {
                        if (root)
                            root->setSettingsShowsMemory(true);
                    }},
            parent);
        QObject::connect(view, &WyrleSettingsView::dismissRequested, &model, [root] {
            if (root)
                root->dismissWyrleSettings();
        });
        // Back waits for the page's deletion; the page may still go another
        // way (a tap on the tab's item), and lets go of Back with it.
        const WyrleSettingsModel &settings = view->model();
        // The signal names the field that changed, so the others are passed over and just the
        // deleting state goes on to the root. With the view as context, the connection ends with
        // the page.
        QObject::connect(&settings, &WyrleSettingsModel::changed, view,
            [root, &settings](WyrleSettingsModel::Field field) {
                if (root && field == WyrleSettingsModel::Field::isDeleting)
                    root->setWyrleSettingsDeleting(settings.isDeleting());
            });
        // If a deletion has set the flag and the page is then destroyed, this puts it back to
        // false, which no further change from the page could do. With the model as context, the
        // connection goes if the model is destroyed first.
        QObject::connect(view, &QObject::destroyed, &model, [root] {
            if (root)
                root->setWyrleSettingsDeleting(false);
        });
        return view;
    };
}

} // namespace quorell
