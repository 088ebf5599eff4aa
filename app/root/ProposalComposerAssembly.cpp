/*
 * Makes the sheet that shares a thread as a proposal. The sheet's model gets closures for reading
 * members, creating the proposal and opening its thread, and makeProposalComposerSheet adds the
 * source thread and follows account changes. makeProposalComposer adapts this to the shell's sheet
 * factory, with the content model supplying the wyrles on offer.
 */
#include "app/root/ProposalComposerAssembly.h"

#include "services/appstate/AppState.h"
#include "services/account/BackendUser.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "ui/proposals/ProposalComposerSheet.h"
#include "viewmodels/proposals/ProposalThreadOpening.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ThreadActionTarget.h"

#include <utility>

namespace quorell {

namespace {

// The closures refer to the services and not to s, so the services must outlive the sheet. The
// person's id is read at each call and becomes an empty string when there is none.
ProposalComposerModel::Dependencies proposalComposerDependencies(const ProposalComposerServices &s)
{
    return {
        .members =
            {
                .accountId = s.accountId,
                .read =
                    [&people = s.collaboration](QString wyrleId, CancellationToken token) {
                        return people.members(std::move(wyrleId), false, std::move(token));
                    },
            },
        .currentUserId = [&person = s.backendUser] { return person.id().value_or(QString()); },
        .create =
            [&proposals = s.proposals](QString wyrleId, SharedProposalsAPI::CreateRequest request,
                QString idempotencyKey) {
                return proposals.create(std::move(wyrleId), std::move(request), std::move(idempotencyKey));
            },
        .open = [&appState = s.appState](
                    SharedProposal proposal) { return openProposalThread(appState, std::move(proposal)); },
        .analytics = s.analytics,
        .announcer = s.announcer,
    };
}

} // namespace

QDialog *makeProposalComposerSheet(const ProposalComposerServices &services, const ThreadActionTarget &target,
    QList<Wyrle> sharedWyrles, QWidget *parent)
{
    auto *sheet = new ProposalComposerSheet(proposalComposerDependencies(services),
        {.sourceThread = target.thread, .sharedWyrles = std::move(sharedWyrles), .openingAttempt = target.attempt},
        parent);
    // The sheet's model is the context, so the connection ends with it. Changes to other fields of
    // the person are ignored.
    QObject::connect(&services.backendUser, &BackendUser::changed, &sheet->model(),
        [model = &sheet->model()](BackendUser::Field field) {
            if (field == BackendUser::Field::id)
                model->accountChanged();
        });
    return sheet;
}

ShellPaneFactory::MakeSheet makeProposalComposer(ProposalComposerServices services)
{
    return [services](const ThreadActionTarget &target, ShellContentModel &content, QWidget *parent) -> QDialog * {
        // The wyrles are read when the sheet opens and passed by value, so later changes to the
        // list do not reach an open sheet.
        return makeProposalComposerSheet(services, target, content.shareTargets(), parent);
    };
}

} // namespace quorell
