/*
 * Offers a link as a button and swaps it for a LinkPreviewCard once its preview is there. A click
 * only asks the model; what is shown changes when the model emits changed, which leads to
 * showCard() if there is a preview and to refresh() otherwise. The swap goes one way: afterwards
 * m_button and m_status are null, and later changes leave the card alone.
 */
#include "ui/message/LinkPreviewPrompt.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal kLinkPromptRadius = 12;

// The prompt's button: the card's rounded surface with a border inside it.
class LinkPreviewPromptButton final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

    // The size is that of the two text lines, whose layout the prompt puts into the button.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        painter.fillPath(roundedShape(bounds, kLinkPromptRadius), stoneColor(StoneColor::surface, *this));
        strokeInsideEdge(painter, bounds, kLinkPromptRadius, stoneColor(StoneColor::border, *this));
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), kLinkPromptRadius, *this, stoneColor(StoneColor::surface, *this));
    }
};

} // namespace

// The relay is built from the model, so m_model must stay declared before m_showingRelay.
LinkPreviewPrompt::LinkPreviewPrompt(QUrl url, LinkPreviewLoader &loader, LinkOpener openURL, QWidget *parent)
    : QWidget(parent)
    , m_model(new LinkPreviewPromptModel(std::move(url), loader, this))
    , m_openURL(std::move(openURL))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("LinkPreviewPrompt"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_button = new LinkPreviewPromptButton(this);
    m_button->setObjectName(QStringLiteral("linkPreviewPromptButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    // 320 for the text, 12 on each side: up to 344 wide.
    m_button->setMaximumWidth(LinkPreviewCard::kMaxWidth + 24);
    m_button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *lines = new QVBoxLayout(m_button);
    lines->setContentsMargins(12, 8, 12, 8);
    lines->setSpacing(2);
    auto *host = new LinkPreviewLineLabel(LinkPreview::displayHost(m_model->url()),
        appFont(this, TextStyle::subheadline, FontWeight::semibold), StoneColor::text, 1, m_button);
    host->setObjectName(QStringLiteral("linkPreviewPromptHost"));
    // Starts empty; the refresh() at the end of the constructor gives it its first words and
    // colour.
    m_status = new LinkPreviewLineLabel(QString(), appCaption(this), StoneColor::accent, 1, m_button);
    m_status->setObjectName(QStringLiteral("linkPreviewPromptStatus"));
    for (QWidget *label : {static_cast<QWidget *>(host), static_cast<QWidget *>(m_status)}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setMaximumWidth(LinkPreviewCard::kMaxWidth);
        lines->addWidget(label);
    }
    m_button->setToolTip(m_model->url().toString(QUrl::FullyEncoded));
    connect(m_button, &QAbstractButton::clicked, m_model, &LinkPreviewPromptModel::request);
    connect(m_model, &LinkPreviewPromptModel::changed, this, [this] {
        // Testing m_button as well keeps a later change from adding a second card.
        if (preview() && m_button)
            showCard();
        else
            refresh();
    });
    m_layout->addWidget(m_button, 0, Qt::AlignLeft);
    refresh();
}

LinkPreviewPrompt::~LinkPreviewPrompt() = default;

void LinkPreviewPrompt::showCard()
{
    // Hidden at once because deleteLater() leaves the button alive until control returns to the
    // event loop. It is not deleted directly because a change emitted from within request() would
    // arrive while the button's clicked signal is still running.
    m_button->hide();
    m_button->deleteLater();
    m_button = nullptr;
    // The status label is a child of the button and goes with it, so its pointer must be dropped
    // too.
    m_status = nullptr;
    // The caller has checked that the preview is not null, which the card relies on.
    auto *card = new LinkPreviewCard(preview(), m_openURL, this);
    m_layout->addWidget(card, 0, Qt::AlignLeft);
    updateGeometry();
}

void LinkPreviewPrompt::refresh()
{
    if (!m_button)
        return;
    const QString status = statusText();
    m_status->setText(status);
    // The accent colour marks words that invite a click; once requested, or with no preview to be
    // had, they turn grey.
    m_status->setColor(hasNoPreview() || isRequested() ? StoneColor::textTertiary : StoneColor::accent);
    // Disabled for as long as the model counts as requested, so a second click cannot ask again.
    m_button->setEnabled(!isRequested());
    // The button has no text of its own, only child labels, so its name is rebuilt with each
    // status.
    m_button->setAccessibleName(LinkPreview::displayHost(url()) + u", "_qs + status);
    m_button->setAccessibleDescription(
        isRequested() ? QString() : QStringLiteral("Fetches the page's title and image from its site"));
}

} // namespace quorell
