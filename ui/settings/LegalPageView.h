#pragma once

#include "ui/settings/LegalPage.h"

#include <QtCore/QUrl>
#include <QtWidgets/QScrollArea>

#include <functional>
#include <optional>

namespace quorell {

// One legal text as a short page: its name, where the one authoritative
// version is published, and a link to it. Not embedded it has a "Close"
// that closes the window around it; each showing records a screen view.
class LegalPageView final : public QScrollArea
{
    Q_OBJECT

public:
    struct Services
    {
        std::function<void(const QString &screenName, const std::optional<QString> &screenClass)> trackScreenView;
        // Opens a web page in the person's browser.
        std::function<void(const QUrl &page)> openPage;
    };

    // The site both texts are published on.
    static QUrl siteOrigin();
    static QString title(LegalPage page);
    static QUrl pageURL(LegalPage page);
    static QString screenName(LegalPage page);

    LegalPageView(LegalPage page, bool embedded, Services services, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    LegalPage m_page;
    Services m_services;
};

// Makes LegalPageViews over services.
MakeLegalPage legalPageMaker(LegalPageView::Services services);

} // namespace quorell
