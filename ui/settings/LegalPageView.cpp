/*
 * Builds a short page that names a legal text and links to where it is published, without
 * containing the text. Static helpers derive the title, address and screen name from the page
 * value, and the constructor lays them out. Opening the link and recording a showing go through
 * the two Services functions, which are called unchecked and so must both be set. legalPageMaker
 * packs those services into a factory, so callers need only choose a page.
 */
#include "ui/settings/LegalPageView.h"

#include "ui/design/StoneFill.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsValueRow.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

// The one source of the address: pageURL adds a path to it, and the page's wording shows its host,
// so the two cannot disagree.
QUrl LegalPageView::siteOrigin()
{
    return QUrl(QStringLiteral("https://quorell.com"));
}

// Anything but terms counts as privacy, here and in the two helpers below, so a new LegalPage
// value needs its own case in all three.
QString LegalPageView::title(LegalPage page)
{
    return page == LegalPage::terms ? tr("Terms of Service") : tr("Privacy Policy");
}

QUrl LegalPageView::pageURL(LegalPage page)
{
    QUrl url = siteOrigin();
    url.setPath(page == LegalPage::terms ? QStringLiteral("/terms") : QStringLiteral("/privacy"));
    return url;
}

QString LegalPageView::screenName(LegalPage page)
{
    return page == LegalPage::terms ? QStringLiteral("TermsOfServiceView") : QStringLiteral("PrivacyPolicyView");
}

LegalPageView::LegalPageView(LegalPage page, bool embedded, Services services, QWidget *parent)
    : QScrollArea(parent)
    , m_page(page)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("LegalPageView"));
    setProperty("page", legalPageName(page));
    setProperty("embedded", embedded);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QString pageTitle = title(page);
    // A stop the keyboard scrolls the text by, named as the page.
    setAccessibleName(pageTitle);
    const QString domain = siteOrigin().host();

    auto *content = new StoneFill(StoneColor::background);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(24);
    if (!embedded) {
        auto *bar = new QHBoxLayout;
        auto *close = new QPushButton(tr("Close"));
        close->setObjectName(QStringLiteral("legal-page-close"));
        // window() is the top-level widget around the page, which is why an embedded page gets no
        // such button: it would close the whole host window.
        connect(close, &QPushButton::clicked, this, [this] { window()->close(); });
        bar->addWidget(close);
        bar->addStretch(1);
        column->addLayout(bar);
    }
    auto *heading = new QLabel(QStringLiteral("Quorell ") + pageTitle);
    heading->setObjectName(QStringLiteral("legal-page-heading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(appHeading(this, 2));
    column->addWidget(heading);
    auto *sentence = new QLabel(tr("The current ") + pageTitle + tr(" is published on ") + domain
        + tr(". The app and the website share that one text."));
    sentence->setTextFormat(Qt::PlainText);
    sentence->setWordWrap(true);
    inkSettingsLabel(*sentence, StoneColor::textTertiary);
    column->addWidget(sentence);
    auto *link = new QPushButton(tr("Read the ") + pageTitle + tr(" on ") + domain);
    link->setObjectName(QStringLiteral("legal-page-link"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setIcon(symbolIcon(QStringLiteral("arrow.up.right.square"), stoneColor(StoneColor::accent, *this)));
    // Right-to-left order puts the icon after the text instead of before it.
    link->setLayoutDirection(Qt::RightToLeft);
    connect(link, &QPushButton::clicked, this, [this] { m_services.openPage(pageURL(m_page)); });
    column->addWidget(link, 0, Qt::AlignLeft);
    column->addStretch(1);
    // Called once the layout is in place, as QScrollArea requires, and it takes ownership of the
    // content, which was created without a parent.
    setWidget(content);
    if (!embedded)
        setWindowTitle(pageTitle);
}

// Records per showing rather than per construction, so a page hidden and shown again by the app
// counts twice.
void LegalPageView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // A window restored shows the page again by itself: nobody opened it.
    if (!event->spontaneous())
        m_services.trackScreenView(screenName(m_page), QStringLiteral("LegalPageView"));
}

// The returned function can be called repeatedly: it keeps the services and gives each view its
// own copy, so a view does not depend on the maker staying alive.
MakeLegalPage legalPageMaker(LegalPageView::Services services)
{
    return [services = std::move(services)](LegalPage page, bool embedded, QWidget *parent) -> QWidget * {
        return new LegalPageView(page, embedded, services, parent);
    };
}

} // namespace quorell
