/*
 * Builds the sheet for creating a wyrle and ties its account checks to the home session's
 * workspace store.
 */
#include "app/root/CreateWyrleSheetAssembly.h"

#include "models/workspace/Wyrle.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/workspace/CreateWyrleSheet.h"

#include <utility>

namespace quorell {

CreateWyrleSheet *makeCreateWyrleSheet(const HomeController::Dependencies &deps,
    std::function<void(const Wyrle &)> onCreated, QWidget *parent)
{
    // The two lambdas below keep this reference, so the store must outlive the sheet.
    WorkspaceStore &store = deps.workspace;
    // The wyrle list is read once, here: the sheet is given the wyrles as they stand when it is
    // made.
    return new CreateWyrleSheet({
                                    .analytics = deps.analytics,
                                    .accountContext = [&store] { return store.accountMutationContext(); },
                                    .isContextCurrent =
                                        [&store](const WorkspaceAccountMutationContext &context) {
                                            // Lets the sheet ask whether a context it took earlier
                                            // still holds, since the account can change in
                                            // between.
                                            return store.isAccountMutationContextValid(context);
                                        },
                                    .createWyrle = deps.createWyrle,
                                    .onCreated = std::move(onCreated),
                                },
        store.wyrles(), parent);
}

} // namespace quorell
