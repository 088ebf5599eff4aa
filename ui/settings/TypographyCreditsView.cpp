/*
 * Builds a fixed page in one pass: the licence text is read first, then a header, a card about the
 * typeface and the licence panel are stacked in a scroll area. Nothing is refreshed afterwards, so
 * no widget is kept in a member. An empty licence string is the one sign that the text could not
 * be had, and it swaps the licence panel for a notice in the error colour.
 */
#include "ui/settings/TypographyCreditsView.h"

#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "ui/design/IconBadge.h"
#include "ui/design/Panel.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StonePalette.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QUrl>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

const QString typographyCreditsHomePage = QStringLiteral("https://opendyslexic.org");
const QString typographyCreditsAuthor = QStringLiteral("Abbie Gonzalez");

// Has three outcomes. A file that cannot be opened gives nullopt, and loadLicenseText() goes on to
// its next path. A file that opens but holds invalid UTF-8 gives an empty string, which counts as
// an answer and ends the search. Otherwise the text is returned.
std::optional<QString> typographyCreditsReadUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    // The decoder puts replacement characters where bytes are invalid and carries on, so the error
    // must be asked for after decoding. This way a damaged licence is not shown as if it were the
    // full text.
    if (decoder.hasError())
        return QString();
    return text;
}

} // namespace

// The order of the list is the order of preference: the copy in the Fonts folder wins when both
// exist. The result is empty if no file opens, and equally if the one that opens is empty, so
// callers need only test isEmpty().
QString TypographyCreditsView::loadLicenseText(const QString &resourceFolder)
{
    const QDir folder(resourceFolder);
    for (const QString &path :
        {folder.filePath(QStringLiteral("Fonts/OFL.txt")), folder.filePath(QStringLiteral("OFL.txt"))}) {
        if (const std::optional<QString> text = typographyCreditsReadUtf8(path))
            return *text;
    }
    return {};
}

TypographyCreditsView::TypographyCreditsView(const QString &resourceFolder, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TypographyCreditsView"));
    const QString license = loadLicenseText(resourceFolder);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // A stop the keyboard scrolls the licence text by, named as the page.
    scroll->setAccessibleName(tr("Typography credits"));
    // The page follows the viewport's width, which matters because the horizontal bar is off and
    // anything wider could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *page = new StoneFill(StoneColor::background);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 0, 24, 32);
    column->setSpacing(24);

    auto *header = new QWidget(page);
    auto *headerColumn = new QVBoxLayout(header);
    // The column has no top margin, so these 24 pixels are the whole gap above the badge.
    headerColumn->setContentsMargins(0, 24, 0, 0);
    headerColumn->setSpacing(12);
    headerColumn->addWidget(
        new IconBadge(QStringLiteral("textformat"), 56, stoneColor(StoneColor::textTertiary), header), 0,
        Qt::AlignHCenter);
    QLabel *title = plainTextLabel(tr("Typography credits"), appTitle2Medium(page), StoneColor::text, header);
    title->setAlignment(Qt::AlignHCenter);
    headerColumn->addWidget(title);
    QLabel *subtitle =
        plainTextLabel(tr("Fonts that ship inside Quorell"), appBody(page), StoneColor::textTertiary, header);
    subtitle->setAlignment(Qt::AlignHCenter);
    headerColumn->addWidget(subtitle);
    column->addWidget(header);

    auto *card = new QWidget;
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(12);
    auto *fontRow = new QHBoxLayout;
    fontRow->setSpacing(16);
    // The face is asked for by family name. If that family is not registered with the application,
    // Qt quietly substitutes another, and the sample then shows that one.
    auto *sampleText = plainTextLabel(QStringLiteral("Aa"), QFont(QStringLiteral("OpenDyslexic"), 28, QFont::Bold),
        StoneColor::text, card);
    sampleText->setAlignment(Qt::AlignCenter);
    auto *sample = new Panel(sampleText, 0, 12, card);
    sample->setFixedSize(56, 56);
    fontRow->addWidget(sample);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(
        plainTextLabel(QStringLiteral("OpenDyslexic 3"), appSubheadlineMedium(page), StoneColor::text, card));
    // Only the word "by" goes through translation. The name and the licence's identifier are
    // joined on as they stand, always in this order.
    names->addWidget(plainTextLabel(tr("by") + u' ' + typographyCreditsAuthor + QStringLiteral(" · SIL OFL 1.1"),
        appCaption(page), StoneColor::textTertiary, card));
    fontRow->addLayout(names, 1);
    cardColumn->addLayout(fontRow);
    cardColumn->addWidget(plainTextLabel(
        tr("OpenDyslexic 3 is the only typeface Quorell ships with it. It is included as an accessibility affordance for "
           "readers with dyslexia, on the same footing as a screen reader or large text, rather than as a brand or "
           "decorative font."),
        appFootnote(page), StoneColor::textTertiary, card));
    const QUrl home(typographyCreditsHomePage);
    // The link is labelled with the host alone, without the scheme, so an address that has no host
    // would make a link with no text. In that case the card simply has no link.
    if (home.isValid() && !home.host().isEmpty()) {
        auto *link = new TextLinkButton(home.host(), card);
        link->setObjectName(QStringLiteral("typographyCredits.homePage"));
        link->setFont(appFootnote(page));
        // The address is captured by value because the local is gone by the time of a click.
        connect(link, &QAbstractButton::clicked, link, [home] { openInSystemBrowser(home); });
        cardColumn->addWidget(link, 0, Qt::AlignLeft);
    }
    column->addWidget(new Panel(card, 16, 16, page));

    if (!license.isEmpty()) {
        auto *licenseColumn = new QVBoxLayout;
        licenseColumn->setSpacing(12);
        QLabel *heading = plainTextLabel(tr("Full license text"), appSubheadlineMedium(page), StoneColor::text, page);
        heading->setObjectName(QStringLiteral("typographyCredits.licenseHeading"));
        licenseColumn->addWidget(heading);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        const QFont footnote = appFootnote(page);
        // A QFont holds its size in pixels or in points, and the getter for the other unit returns
        // -1. A footnote set to 12 pixels takes the first branch; one set to 9 points reports a
        // pixel size of -1 and takes the second. Copying the wrong one would hand over -1, which
        // Qt rejects with a warning, leaving the fixed font at its own size.
        if (footnote.pixelSize() > 0)
            mono.setPixelSize(footnote.pixelSize());
        else
            mono.setPointSizeF(footnote.pointSizeF());
        QLabel *text = plainTextLabel(license, mono, StoneColor::textTertiary, page);
        text->setObjectName(QStringLiteral("typographyCredits.license"));
        // Labels are not selectable by default; this lets a reader mark and copy the licence.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        licenseColumn->addWidget(new Panel(text, 16, 16, page));
        column->addLayout(licenseColumn);
    } else {
        QLabel *missing = plainTextLabel(
            tr("OFL license text not found with the app. Please report this — OpenDyslexic ships under the SIL Open Font "
               "License 1.1."),
            appFootnote(page), StoneColor::error, page);
        missing->setObjectName(QStringLiteral("typographyCredits.missing"));
        column->addWidget(new Panel(missing, 16, 16, page));
    }
    // Takes up spare height when the window is taller than the content, so the panels stay
    // together at the top instead of spreading out.
    column->addStretch(1);
    // Done last, as the scroll area expects the widget's layout to be in place. It also takes
    // ownership of the page, which was made without a parent.
    scroll->setWidget(page);
}

} // namespace quorell
