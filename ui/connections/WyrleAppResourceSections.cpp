/*
 * Passes the context's apps and binding calls straight to the page model, keeping no copy itself.
 */
#include "ui/connections/WyrleAppResourceSections.h"

#include "viewmodels/connections/WyrleAppDetailModel.h"

namespace quorell {

WyrleConnectedAppsModel &WyrleAppSectionContext::apps() const
{
    return page.apps();
}

std::optional<WyrleAppBinding> WyrleAppSectionContext::binding() const
{
    return page.binding();
}

} // namespace quorell
