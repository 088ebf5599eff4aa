/*
 * Makes a function that opens the asset creation sheet for a request, with its model wired to the
 * library, uploads, threads and key state. The model asks for the threads and the key state
 * through callbacks at the time it needs them, and a listener on the app state tells it when the
 * key status was written.
 */
#include "app/root/AssetCreationSheetAssembly.h"

#include "app/root/AssetLibraryPaneAssembly.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "services/appstate/AppState.h"
#include "services/threads/ThreadService.h"
#include "ui/assets/AssetCreationSheet.h"

namespace quorell {

namespace {

// The wyrle's threads without archived ones, through the thread list cache;
// nothing once nobody is signed in.
QCoro::Task<QList<Thread>> assetCreationListThreads(OptionalRef<ThreadService> threads, QString wyrleId,
    CancellationToken token)
{
    // Being signed out ends the listing as a cancellation and not as a failure. The exception
    // reaches whoever awaits the task.
    if (!threads)
        throw Cancelled();
    co_return co_await threads->listWyrleThreads(std::move(wyrleId), false, false, std::move(token));
}

} // namespace

std::function<QDialog *(const AssetCreationSheetRequest &request, QWidget *parent)> assetCreationSheetMaker(
    const AssetLibraryPaneServices &services)
{
    // Each service is captured on its own, so the struct passed in may go away before the maker is
    // used; the objects it refers to may not.
    return [&library = services.library, &uploads = services.creationUploads, accountThreads = services.accountThreads,
               account = services.account, &appState = services.appState, &analytics = services.analytics,
               &announcer = services.announcer,
               &clock = services.clock](const AssetCreationSheetRequest &request, QWidget *parent) -> QDialog * {
        // A request without an onCreated gets one that does nothing, so the model can call it
        // without testing for empty.
        auto *sheet = new AssetCreationSheet(
            AssetCreationModel::Dependencies{
                .service = library,
                .uploads = uploads,
                .listThreads =
                    [accountThreads](QString wyrleId, CancellationToken token) {
                        // The thread service is fetched again for each listing, so a sign-out
                        // while the sheet is open is noticed.
                        return assetCreationListThreads(accountThreads(), std::move(wyrleId), std::move(token));
                    },
                .isKeyVerified =
                    [&appState] {
                        return appState.keyCheck().keyVerificationStatus().caseAs<keyverification::Verified>()
                            != nullptr;
                    },
                .account = account,
                .analytics = analytics,
                .announcer = announcer,
                .clock = clock,
            },
            AssetCreationModel::Inputs{
                .wyrleId = request.wyrleId,
                .needsThread = request.needsThread,
                .attempt = request.attempt,
                .onCreated = request.onCreated ? request.onCreated : [](const Asset &) {},
            },
            parent);
        AssetCreationModel &model = sheet->model();
        // The model is the connection's context object, so Qt drops the connection when the model
        // is destroyed and the captured reference cannot dangle.
        QObject::connect(&appState, &AppState::changed, &model, [&model](AppState::Field field) {
            if (field == AppState::Field::keyVerificationStatus)
                model.keyVerificationChanged();
        });
        return sheet;
    };
}

} // namespace quorell
