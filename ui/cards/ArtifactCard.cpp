/*
 * Builds the card of a generated file or a pull request from a view model: header, detail line,
 * chips, then an inline image, a checks row or action buttons as the data calls for. The pull
 * request buttons act on link(), which lets only web addresses through. The file button hands over
 * to the presenter, whose changed signal leads to presenterChanged(), where button, error line and
 * preview dialog are brought in step with it. The layout is fixed after construction; only the
 * button direction, the file button, the error line and the preview change later.
 */
#include "ui/cards/ArtifactCard.h"

#include "platform/clipboard/Clipboard.h"
#include "viewmodels/message/GeneratedFilePreviewPresenter.h"
#include "ui/cards/ArtifactCardPreview.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Panel.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/SymbolDisc.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/message/InlineGeneratedImage.h"
#include "ui/text/ElidedLines.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Gives the helper classes and free code here the same translation context as the card; text
// without a translation comes back as it went in.
QString artifactTr(const char *text)
{
    return QCoreApplication::translate("ArtifactCard", text);
}

// The name on at most two lines, cut with an ellipsis, rewrapped on resize.
class ArtifactCardTitle final : public QLabel
{
public:
    ArtifactCardTitle(QString text, QWidget *parent)
        : QLabel(parent)
        , m_full(std::move(text))
    {
        setObjectName(QStringLiteral("artifactName"));
        setTextFormat(Qt::PlainText);
        setFont(appBodyMedium(this));
        inkWithStone(*this, StoneColor::text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // The full name stays available to screen readers when the visible one is cut.
        setAccessibleName(m_full);
        setText(m_full);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Starts from m_full, not from the text shown, so that a name cut at a narrow width comes
        // back when the card widens.
        const QString shown = elidedLines(m_full, font(), width(), 2).join(u'\n');
        // Setting a label's text makes its layout ask for sizes again; skipping equal text keeps
        // one resize from setting off another for nothing.
        if (shown != text())
            setText(shown);
    }
    // As wide as the whole name on one line; narrower when the row is.
    QSize sizeHint() const override
    {
        // Measured on m_full because the shown text may already be cut or broken in two; a hint
        // taken from that would keep the label narrow for good. The height does come from the
        // shown text, so a second line gets its room.
        const int margins = contentsMargins().left() + contentsMargins().right();
        return {fontMetrics().horizontalAdvance(m_full) + margins, QLabel::sizeHint().height()};
    }
    // A width of 0 lets the row squeeze the title, which then wraps or is cut, instead of forcing
    // the card wider.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    QString m_full;
};

// A caption on a capsule filled with the surface colour, bordered or not.
class ArtifactCardChip final : public QLabel
{
public:
    ArtifactCardChip(const QString &text, StoneColor ink, bool bordered, QWidget *parent)
        : QLabel(parent)
        , m_bordered(bordered)
    {
        setTextFormat(Qt::PlainText);
        setFont(appCaption(this));
        inkWithStone(*this, ink);
        // Room for the rounded ends; QLabel draws its text inside these margins, while
        // paintEvent() fills the whole rectangle.
        setContentsMargins(8, 2, 8, 2);
        setText(text);
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        // Half the height turns the ends into semicircles: a chip 20 high gets a radius of 10.
        const qreal radius = box.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::surface, *this));
        painter.drawRoundedRect(box, radius, radius);
        if (m_bordered) {
            painter.setPen(QPen(stoneColor(StoneColor::border, *this), 1));
            painter.setBrush(Qt::NoBrush);
            // A pen of width 1 is centred on its path, so the path moves in by 0.5 and the line
            // covers 0 to 1 from the edge instead of being half clipped. The radius shrinks by the
            // same 0.5 to stay concentric.
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        }
        // QLabel opens its own painter on this widget, and only one may be active at a time. It
        // runs last so that the text lies over the fill.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    bool m_bordered;
};

// The kind's symbol in a 28 × 28 circle, hidden from accessibility.
class ArtifactCardIcon final : public QWidget
{
public:
    ArtifactCardIcon(QString symbol, QWidget *parent)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
    {
        setObjectName(QStringLiteral("artifactIcon"));
        setFixedSize(28, 28);
        // Reads the member, since the parameter has been moved from.
        setProperty("symbol", m_symbol);
        hideFromAccessibility(*this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Colours are looked up on each paint and not stored, so a repaint after a scheme change
        // picks up the new ones.
        SymbolDiscLook look = surfaceSymbolDiscLook(*this, 16);
        look.outline = stoneColor(StoneColor::border, *this);
        paintSymbolDisc(painter, QRectF(rect()), m_symbol, look);
    }

private:
    QString m_symbol;
};

} // namespace

// The presenter's dependencies are read from m_services because the parameter is moved from by
// then. Members are initialised in the order of their declaration, so m_services has to stay
// declared before m_presenter. The card is the presenter's parent and thereby deletes it.
ArtifactCard::ArtifactCard(ArtifactCardViewModel viewModel, QString wyrleId, Services services, OpenURL onOpenURL,
    CopyLink onCopyLink, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_wyrleId(std::move(wyrleId))
    , m_services(std::move(services))
    , m_onOpenURL(std::move(onOpenURL))
    , m_onCopyLink(std::move(onCopyLink))
    , m_presenter(new GeneratedFilePreviewPresenter(
          GeneratedFilePreviewPresenter::Dependencies{
              .download = m_services.media.services.chatFileDownload,
              .temporaryFolder = m_services.media.services.temporaryFolder,
          },
          this))
{
    setObjectName(QStringLiteral("ArtifactCard"));
    setAccessibleName(m_viewModel.accessibilityLabel);
    if (m_viewModel.accessibilityHint)
        setAccessibleDescription(*m_viewModel.accessibilityHint);

    auto *content = new QWidget(this);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    // The header is created with the card as its parent; adding it to this layout moves it under
    // the content widget. The same goes for the chips and actions.
    stack->addWidget(makeHeader());
    QLabel *detail = timelineRowLabel(appCaption(this), StoneColor::textTertiary, content);
    detail->setObjectName(QStringLiteral("artifactStateDetail"));
    detail->setText(m_viewModel.stateDetail);
    stack->addWidget(detail);
    stack->addWidget(makeChips());
    if (m_viewModel.inlineImageFileId) {
        auto *image = new InlineGeneratedImage(*m_viewModel.inlineImageFileId, m_viewModel.name,
            InlineGeneratedImage::Loading{}, m_services.media, content);
        stack->addWidget(image);
    }
    if (m_viewModel.pullRequest) {
        auto *checks = new PullRequestChecksRow(m_viewModel.pullRequest->repo, m_viewModel.pullRequest->number,
            m_wyrleId, m_services.checks, content);
        stack->addWidget(checks);
    }
    // A card with an inline image gets no buttons, nor does one with nothing to open.
    // m_actionsLayout and m_openFile are not set up in that case, which is why later code tests
    // them.
    if (!m_viewModel.inlineImageFileId && isAvailable())
        stack->addWidget(makeActions());
    m_error = timelineRowLabel(appCaption(this), StoneColor::error, content);
    m_error->setObjectName(QStringLiteral("artifactError"));
    // Hidden until presenterChanged() finds an error message, so it takes no space in the stack
    // before.
    m_error->hide();
    stack->addWidget(m_error);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(content, 16, 16, this));
    connect(m_presenter, &GeneratedFilePreviewPresenter::changed, this, &ArtifactCard::presenterChanged);
}

ArtifactCard::~ArtifactCard() = default;

// The one gate for opening, copying and sharing: a missing or invalid address, or a scheme other
// than http and https, such as "file" or "mailto", gives none. Callers must handle none.
std::optional<QUrl> ArtifactCard::link() const
{
    const std::optional<QUrl> &url = m_viewModel.url;
    if (!url || !url->isValid())
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    return scheme == u"https" || scheme == u"http" ? url : std::nullopt;
}

bool ArtifactCard::isAvailable() const
{
    // A pull request is only as good as its link; a file counts through its identity or inline
    // image, and its link plays no part.
    if (m_viewModel.pullRequest)
        return link().has_value();
    return m_viewModel.hasAuthenticatedFileIdentity || m_viewModel.inlineImageFileId.has_value();
}

QString ArtifactCard::iconName() const
{
    if (m_viewModel.pullRequest)
        return QStringLiteral("arrow.triangle.branch");
    // The magnifying glass marks a file that cannot be opened from the card.
    return isAvailable() ? QStringLiteral("doc.text") : QStringLiteral("doc.text.magnifyingglass");
}

QWidget *ArtifactCard::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new ArtifactCardIcon(iconName(), header), 0, Qt::AlignTop);
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new ArtifactCardTitle(m_viewModel.name, header), 0, Qt::AlignTop);
    auto *status = new ArtifactCardChip(m_viewModel.statusLabel, StoneColor::textTertiary, true, header);
    status->setObjectName(QStringLiteral("artifactStatus"));
    title->addWidget(status, 0, Qt::AlignTop);
    // Takes up the spare width, so the status chip follows directly after the name instead of
    // drifting to the far edge.
    title->addStretch(1);
    row->addLayout(title, 1);
    return header;
}

QWidget *ArtifactCard::makeChips()
{
    auto *chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("artifactChips"));
    auto *row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto add = [chips, row](const char *label, const QString &value) {
        // Both values go in with a single arg() call, so a value that itself contains "%1" or "%2"
        // is left as it is; chained calls would replace it.
        const QString text = QCoreApplication::translate("ArtifactCard", "%1: %2").arg(artifactTr(label), value);
        auto *chip = new ArtifactCardChip(text, StoneColor::textSecondary, false, chips);
        // Uses the untranslated label, so the name is the same in every language, for example
        // "chipRepo".
        chip->setObjectName(QStringLiteral("chip") + QString::fromLatin1(label));
        row->addWidget(chip);
    };
    if (m_viewModel.pullRequest) {
        // The macro only marks the word for translators and leaves it as it is; the lambda
        // translates it when it builds the chip.
        add(QT_TRANSLATE_NOOP("ArtifactCard", "Repo"), m_viewModel.pullRequest->repo);
        add(QT_TRANSLATE_NOOP("ArtifactCard", "PR"), u'#' + QString::number(m_viewModel.pullRequest->number));
    } else {
        add(QT_TRANSLATE_NOOP("ArtifactCard", "File"), m_viewModel.artifactId);
        if (!m_viewModel.inlineImageFileId && link()) {
            const QString host = link()->host();
            // Keeps the chip from showing a label with no value when the address has no host.
            add(QT_TRANSLATE_NOOP("ArtifactCard", "Link"), host.isEmpty() ? QStringLiteral("HTTPS") : host);
        }
    }
    row->addStretch();
    return chips;
}

// Creates a button and also appends it to m_actionsLayout, so that layout must exist before the
// first call, and the order of calls is the order on screen.
QToolButton *ArtifactCard::actionButton(const QString &objectName, const QString &text, QStringView symbol,
    const QString &accessibleName, const QString &accessibleHint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(appCaption(this));
    button->setText(text);
    button->setAccessibleName(accessibleName);
    button->setAccessibleDescription(accessibleHint);
    button->setProperty("symbol", symbol.toString());
    followColorScheme(*button, [button](ColorScheme scheme) {
        const QColor accent = stoneColor(StoneColor::accent, scheme);
        QPalette colours = button->palette();
        colours.setColor(QPalette::ButtonText, accent);
        button->setPalette(colours);
        // The symbol is read from the property at the time of the scheme change, not captured, so
        // a button that presenterChanged() has switched to its opening symbol keeps that symbol.
        button->setIcon(symbolIcon(button->property("symbol").toString(), accent));
    });
    m_actionsLayout->addWidget(button, 0, Qt::AlignCenter);
    return button;
}

QWidget *ArtifactCard::makeActions()
{
    auto *actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("artifactActions"));
    // Set before any button is made, because actionButton() adds to it.
    m_actionsLayout = new QBoxLayout(QBoxLayout::LeftToRight, actions);
    m_actionsLayout->setContentsMargins(0, 0, 0, 0);
    m_actionsLayout->setSpacing(8);
    if (m_viewModel.pullRequest) {
        connect(actionButton(u"artifactOpen"_qs, artifactTr("Open"), u"arrow.up.right.square", u"Open pull request"_qs,
                    u"Opens the pull request on GitHub"_qs, actions),
            &QToolButton::clicked, this, &ArtifactCard::openLink);
        connect(actionButton(u"artifactCopyLink"_qs, artifactTr("Copy link"), u"doc.on.doc",
                    u"Copy pull request link"_qs, u"Copies the pull request link"_qs, actions),
            &QToolButton::clicked, this, &ArtifactCard::copyLink);
        connect(actionButton(u"artifactShare"_qs, artifactTr("Share"), u"square.and.arrow.up",
                    u"Share pull request link"_qs, u"Shares the pull request link"_qs, actions),
            &QToolButton::clicked, this, &ArtifactCard::shareLink);
    } else {
        // Kept in a member, unlike the pull request buttons, because presenterChanged() updates
        // its text, symbol and enabled state.
        m_openFile = actionButton(u"artifactOpenFile"_qs, artifactTr("Open"), u"arrow.up.right.square",
            u"Open generated file"_qs, u"Downloads this file with your authenticated Quorell session"_qs, actions);
        connect(m_openFile, &QToolButton::clicked, this, &ArtifactCard::openFile);
    }
    m_actionsLayout->addStretch();
    return actions;
}

void ArtifactCard::setUsesAccessibilityTextSize(bool accessibilitySize)
{
    // Does nothing on a card without actions. Turning the direction keeps the same buttons and
    // connections.
    if (m_actionsLayout)
        m_actionsLayout->setDirection(accessibilitySize ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void ArtifactCard::openLink()
{
    const std::optional<QUrl> url = link();
    // Tested again at the click although the buttons are only built when a link exists, as the
    // optional is dereferenced below.
    if (!url)
        return;
    // A handler given by the owner replaces the desktop's own way of opening; the two are never
    // both used.
    if (m_onOpenURL)
        m_onOpenURL(*url);
    else
        QDesktopServices::openUrl(*url);
}

void ArtifactCard::copyLink()
{
    const std::optional<QUrl> url = link();
    if (!url)
        return;
    // The encoded form keeps spaces and non-ASCII characters as percent escapes, so the link stays
    // in one piece when pasted.
    const QString text = url->toString(QUrl::FullyEncoded);
    if (m_onCopyLink) {
        m_onCopyLink(text);
        return;
    }
    m_services.clipboard.clear();
    m_services.clipboard.setText(text, false);
}

// The desktop has no share sheet: the link goes out by e-mail, the one
// sharing route every desktop offers.
void ArtifactCard::shareLink()
{
    const std::optional<QUrl> url = link();
    if (!url)
        return;
    QUrl mail(QStringLiteral("mailto:"));
    QUrlQuery query;
    // Encoded so that the link's own separators do not end the body: "?a=1&b=2" goes in as
    // "%3Fa%3D1%26b%3D2". Left raw, the mail program would take "b=2" for a separate field.
    query.addQueryItem(QStringLiteral("body"),
        QString::fromUtf8(QUrl::toPercentEncoding(url->toString(QUrl::FullyEncoded))));
    mail.setQuery(query);
    QDesktopServices::openUrl(mail);
}

void ArtifactCard::openFile()
{
    // Returns nothing to the card; progress, errors and the finished file's path arrive through
    // the changed signal.
    m_presenter->startOpening(m_viewModel.artifactId, m_viewModel.name);
}

void ArtifactCard::presenterChanged()
{
    // Null on a pull request card and on one without actions; the error line below is still
    // updated.
    if (m_openFile) {
        const bool opening = m_presenter->isOpening();
        m_openFile->setText(opening ? artifactTr("Opening…") : artifactTr("Open"));
        const QString symbol = opening ? u"arrow.down.circle"_qs : u"arrow.up.right.square"_qs;
        // Stored as well as drawn, since the colour scheme callback rebuilds the icon from this
        // property.
        m_openFile->setProperty("symbol", symbol);
        m_openFile->setIcon(symbolIcon(symbol, stoneColor(StoneColor::accent, *this)));
        // Disabled while opening, so a second click cannot start the same file again.
        m_openFile->setEnabled(!opening);
    }
    m_error->setText(m_presenter->errorMessage().value_or(QString()));
    m_error->setVisible(m_presenter->errorMessage().has_value());
    // The signal can come again while the path is still set; the test of m_preview keeps that from
    // opening a second dialog over the first.
    if (const std::optional<QString> &path = m_presenter->previewPath(); path && !m_preview) {
        auto *preview = new ArtifactCardPreview(*path, m_viewModel.name, this);
        // Closing the dialog, in whichever way, clears the path; otherwise the next change would
        // find the old one still set.
        connect(preview, &QDialog::finished, this, [this](int) { m_presenter->setPreviewPath(std::nullopt); });
        m_preview = preview;
        // Returns at once and does not block, so the card goes on handling signals while the
        // preview is up.
        preview->open();
    }
}

void ArtifactCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Runs on every hide and not just at the end of the card's life, so one presenter may get this
    // call several times.
    m_presenter->tearDown();
}

} // namespace quorell
