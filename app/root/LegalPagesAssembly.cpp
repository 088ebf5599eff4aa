/*
 * Builds the legal page maker from two callbacks, one reporting screen views and one opening a
 * page's link.
 */
#include "app/root/LegalPagesAssembly.h"

#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "services/analytics/AnalyticsService.h"
#include "ui/settings/LegalPageView.h"

#include <QtCore/QUrl>

namespace quorell {

MakeLegalPage legalPagesMaker(AnalyticsService &analytics)
{
    // The first callback holds analytics by reference, so the service must outlive it.
    return legalPageMaker({
        .trackScreenView =
            [&analytics](const QString &name, const std::optional<QString> &screenClass) {
                analytics.trackScreenView(name, screenClass);
            },
        .openPage = [](const QUrl &page) { openInSystemBrowser(page); },
    });
}

} // namespace quorell
