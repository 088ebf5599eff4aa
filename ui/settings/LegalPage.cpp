/*
 * Gives each legal page a short fixed name, and an empty string for values outside the enum.
 */
#include "ui/settings/LegalPage.h"

namespace quorell {

QString legalPageName(LegalPage page)
{
    switch (page) {
    case LegalPage::terms:
        return QStringLiteral("terms");
    case LegalPage::privacy:
        return QStringLiteral("privacy");
    }
    return {};
}

} // namespace quorell
