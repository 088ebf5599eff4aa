#pragma once

#include "models/workspace/Wyrle.h"
#include "ui/shell/ShellPaneFactory.h"

#include <QtCore/QList>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class BackendUser;
class SharedProposalStore;
class WyrleCollaborationService;

// What the share-as-proposal sheet reaches; the root fills it.
struct ProposalComposerServices
{
    SharedProposalStore &proposals;
    // The people of the wyrle it goes to.
    WyrleCollaborationService &collaboration;
    AnalyticsService &analytics;
    // Where an opened proposal's thread becomes the pending link.
    AppState &appState;
    // The content's person, whom the sheet leaves out of the approvers.
    const BackendUser &backendUser;
    // The identity-service user whose content makes the sheet.
    QString accountId;
    AccessibilityAnnouncer &announcer;
};

// The sheet "Share as Proposal…" opens: for the chosen thread, to the given
// shared wyrles.
QDialog *makeProposalComposerSheet(const ProposalComposerServices &services, const ThreadActionTarget &target,
    QList<Wyrle> sharedWyrles, QWidget *parent);

// The desktop's sheet, to the shared wyrles the content model offers.
ShellPaneFactory::MakeSheet makeProposalComposer(ProposalComposerServices services);

} // namespace quorell
