/*
 * Adapts one agent form maker to three hosts: the desktop shell's add place, the mobile chats
 * stack and the mobile editor sheet. Each returned closure picks add or edit mode from what its
 * host passes in, then wires the form's callbacks back to that host's model. The callbacks hold
 * the model through a QPointer, so a form that outlives its model reports to nobody instead of
 * reaching freed memory.
 */
#include "app/root/AgentFormAssembly.h"

#include "viewmodels/mobile/MobileChatsPagesModel.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/ShellPaneChoice.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

namespace quorell {

ShellPaneFactory::Make makeAgentFormPane(MakeAgentForm makeForm)
{
    // The maker is kept inside the closure, so one factory can build a form for each choice it is
    // given.
    return [makeForm = std::move(makeForm)](const ShellPaneChoice &choice, ShellContentModel &content,
               QWidget *parent) -> QWidget * {
        // The add place closes once its form is done with; a cancel reports
        // the agents page it goes back to, a save does not.
        const auto close = [content = QPointer(&content),
                               place = choice.place](std::optional<AnalyticsEntryPoint> reportedAs) {
            // A choice without a place has nothing to close, so both callbacks then do nothing.
            if (content && place)
                content->closePlace(*place, reportedAs);
        };
        QDialog *form = makeForm({.mode = AgentFormMode::add(choice.wyrleId.value_or(QString())),
                                     .onCancel = [close] { close(AnalyticsEntryPoint::inlineContent); },
                                     .dismiss = [close] { close(std::nullopt); }},
            parent);
        return form;
    };
}

MobileChatsPageFactory::Make makeMobileAgentFormPage(MakeAgentForm makeForm)
{
    return [makeForm = std::move(makeForm)](const MobileChatsStackPage &page, MobileChatsRootModel &model,
               QWidget *parent) -> QWidget * {
        const std::optional<QString> roleId = page.route ? page.route->roleId() : std::nullopt;
        const std::optional<Wyrle> selected = model.viewModel().selectedWyrle();
        // A role id on the route wins: a page routed to role r1 edits r1 even while a wyrle is
        // selected. Without one, the form adds an agent to the selected wyrle.
        const AgentFormMode mode =
            roleId ? AgentFormMode::edit(*roleId) : AgentFormMode::add(selected ? selected->id : QString());
        const QPointer<MobileChatsRootModel> root(&model);
        return makeForm({.mode = mode,
                            // The pop that follows is the form's own, not a person going back.
                            .onFinished =
                                [root] {
                                    if (root)
                                        root->pages().agentFormFinished();
                                },
                            .dismiss =
                                [root] {
                                    if (root)
                                        root->popTopPage();
                                }},
            parent);
    };
}

MobileChatsPageFactory::MakeSheet makeMobileAgentEditorSheet(MakeAgentForm makeForm)
{
    return [makeForm = std::move(makeForm)](MobileChatsRootModel &model, QWidget *parent) -> QDialog * {
        const std::optional<MobileChatsEditAgentRequest> &request = model.sheets().editAgentRequest();
        // Without a pending edit request there is no role to edit, so the caller must be ready for
        // a null dialog.
        if (!request)
            return nullptr;
        const QPointer<MobileChatsRootModel> root(&model);
        // The request can be relied on only during this call. Its role id goes into the mode now,
        // and the callbacks capture just the guarded root, since they run much later.
        return makeForm({
                            .mode = AgentFormMode::edit(request->roleId),
                            .onCancel =
                                [root] {
                                    if (root)
                                        root->sheets().cancelAgentEditor();
                                },
                            .onFinished =
                                [root] {
                                    if (root)
                                        root->sheets().finishAgentEditor();
                                },
                        },
            parent);
    };
}

} // namespace quorell
