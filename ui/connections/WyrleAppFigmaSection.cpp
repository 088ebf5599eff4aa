/*
 * Adds Figma's section as a single row, a FigmaChoices widget, and links its two callbacks to the
 * page's model. The binding is read once while the section is added, and nothing here follows
 * later publishes.
 */
#include "ui/connections/WyrleAppFigmaSection.h"

#include "ui/connections/FigmaChoices.h"
#include "ui/connections/WyrleAppResourceSections.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"

#include <QtCore/QPointer>

namespace quorell {

// Adds nothing to the form when the app isn't bound, since FigmaChoices is built from a binding.
void addFigmaSection(SettingsForm &form, const WyrleAppSectionContext &context)
{
    const std::optional<WyrleAppBinding> binding = context.binding();
    if (!binding)
        return;
    // The callbacks hold the page weakly: once it is destroyed the pointer reads null and they do
    // nothing, where a plain reference would dangle.
    const QPointer<WyrleAppDetailModel> page(&context.page);
    SettingsFormSection *section = form.addSection();
    section->setObjectName(QStringLiteral("wyrleAppFigma"));
    section->addRow(new FigmaChoices({.wyrle = context.wyrle,
                                         .binding = *binding,
                                         .onFailure =
                                             [page] {
                                                 if (page)
                                                     page->failChange();
                                             },
                                         .useToken =
                                             [page] {
                                                 if (page)
                                                     page->signInWithTokenForBoundAccount();
                                             }},
        context.apps(),
        {.pickers = context.services.pickers, .clock = context.services.clock, .announcer = context.services.announcer},
        section));
}

} // namespace quorell
