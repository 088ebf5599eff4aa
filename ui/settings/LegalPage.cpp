#include "ui/settings/LegalPage.h"

#include <QtWidgets/QWidget>

namespace quorell {

QString legalPageName(LegalPage page)
{
    switch (page) {
    case LegalPage::terms: return QStringLiteral("terms");
    case LegalPage::privacy: return QStringLiteral("privacy");
    }
    return {};
}

MakeLegalPage legalPagePlaceholder()
{
    return [](LegalPage page, bool embedded, QWidget *parent) {
        auto *view = new QWidget(parent);
        view->setObjectName(QStringLiteral("LegalPageView"));
        view->setProperty("page", legalPageName(page));
        view->setProperty("embedded", embedded);
        return view;
    };
}

} // namespace quorell
