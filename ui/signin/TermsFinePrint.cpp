/*
 * Shows the terms sentence as a rich text label whose links this class handles itself. The
 * Markdown sentence is turned into HTML with the accent colour written into each link, so
 * applyLook rebuilds it when the palette changes. An activated link is sorted by finePrintLink and
 * then leads to a legal sheet, the external opener or nowhere. Each legal page has its own
 * pointer, set while its sheet is open.
 */
#include "ui/signin/TermsFinePrint.h"

#include "ui/design/AccessibleLinks.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The sentence with its two links as inline Markdown, as translators see it.
QString finePrintMarkdown()
{
    return TermsFinePrint::tr(
        "By continuing you agree to the [Terms](quorell:terms) and [Privacy Policy](quorell:privacy).");
}

// Markdown links to HTML anchors, every other character escaped: only the
// links of the sentence itself become markup.
QString finePrintHtml(const QString &markdown, const QColor &linkColor)
{
    QString html;
    qsizetype at = 0;
    while (at < markdown.size()) {
        // A missing piece turns end into -1, and the rest is added as plain escaped text. For
        // "[Terms](quorell:terms) and", open is 0, close 6 and end 21: the label is the 5
        // characters from 1, the href the 13 from 8, and the scan goes on at 22.
        const qsizetype open = markdown.indexOf(u'[', at);
        const qsizetype close = open < 0 ? -1 : markdown.indexOf(QStringLiteral("]("), open);
        const qsizetype end = close < 0 ? -1 : markdown.indexOf(u')', close);
        if (end < 0) {
            html += markdown.mid(at).toHtmlEscaped();
            break;
        }
        html += markdown.mid(at, open - at).toHtmlEscaped();
        const QString label = markdown.mid(open + 1, close - open - 1);
        const QString href = markdown.mid(close + 2, end - close - 2);
        // All three values go into one arg call, so a percent sign in one of them is not taken for
        // the next placeholder.
        html += QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3</a>")
                    .arg(href.toHtmlEscaped(), linkColor.name(), label.toHtmlEscaped());
        at = end + 1;
    }
    return html;
}

} // namespace

FinePrintLink finePrintLink(const QString &href)
{
    if (href == QLatin1String("quorell:terms"))
        return FinePrintLink::terms;
    if (href == QLatin1String("quorell:privacy"))
        return FinePrintLink::privacy;
    const QUrl url(href, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A web link needs a host, so "https:page" is ignored; mailto addresses have no host and are
    // accepted without one.
    const bool web = (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
    if (url.isValid() && (web || scheme == QLatin1String("mailto")))
        return FinePrintLink::system;
    return FinePrintLink::ignored;
}

TermsFinePrint::TermsFinePrint(MakeLegalPage makeLegalPage, QWidget *parent, OpenExternal openExternal)
    : QLabel(parent)
    , m_makeLegalPage(std::move(makeLegalPage))
    , m_openExternal(openExternal ? std::move(openExternal)
                                  : OpenExternal([](const QUrl &url) { QDesktopServices::openUrl(url); }))
{
    setObjectName(QStringLiteral("TermsFinePrint"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter);
    setFont(appFootnote(this));
    // With this on, QLabel would open links itself and not emit linkActivated.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QLabel::linkActivated, this, &TermsFinePrint::activateLink);
    installAccessibleLabelLinks(*this);
    applyLook();
}

QDialog *TermsFinePrint::sheet(LegalPage page) const
{
    return page == LegalPage::terms ? m_terms : m_privacy;
}

void TermsFinePrint::activateLink(const QString &href)
{
    switch (finePrintLink(href)) {
    case FinePrintLink::terms:
        present(LegalPage::terms);
        return;
    case FinePrintLink::privacy:
        present(LegalPage::privacy);
        return;
    case FinePrintLink::system:
        m_openExternal(QUrl(href, QUrl::StrictMode));
        return;
    case FinePrintLink::ignored:
        return;
    }
}

void TermsFinePrint::present(LegalPage page)
{
    // A reference to the member, so the assignment below marks the page as open. Activating the
    // link again meanwhile does nothing.
    QDialog *&slot = page == LegalPage::terms ? m_terms : m_privacy;
    if (slot)
        return;
    auto *dialog = new QDialog(window());
    dialog->setObjectName(page == LegalPage::terms ? QStringLiteral("TermsSheet") : QStringLiteral("PrivacySheet"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(560, 640);
    auto *stack = new QVBoxLayout(dialog);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_makeLegalPage(page, false, dialog));
    slot = dialog;
    // However the sheet closes, its flag clears.
    connect(dialog, &QDialog::finished, this, [this, page] {
        QDialog *&open = page == LegalPage::terms ? m_terms : m_privacy;
        open = nullptr;
    });
    // Covers a sheet that is deleted without finishing, as when its parent window goes. The
    // pointer is compared because, after finished, the slot may already hold a newer sheet while
    // the old one still awaits deletion.
    connect(dialog, &QObject::destroyed, this, [this, dialog] {
        if (m_terms == dialog)
            m_terms = nullptr;
        if (m_privacy == dialog)
            m_privacy = nullptr;
    });
    dialog->open();
}

void TermsFinePrint::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

void TermsFinePrint::applyLook()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, stoneColor(StoneColor::textTertiary, *this));
    palette.setColor(QPalette::Link, stoneColor(StoneColor::accent, *this));
    // setPalette sends another PaletteChange, which comes back here through changeEvent; the
    // comparison ends that loop.
    if (this->palette() != palette)
        setPalette(palette);
    const QString html = finePrintHtml(finePrintMarkdown(), stoneColor(StoneColor::accent, *this));
    if (text() != html)
        setText(html);
}

} // namespace quorell
