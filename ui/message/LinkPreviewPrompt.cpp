#include "ui/message/LinkPreviewPrompt.h"

#include "services/linkpreview/LinkPreviewLoader.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"

#include <QtCore/QPointer>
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

    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        painter.fillPath(roundedShape(bounds, kLinkPromptRadius), stoneColor(StoneColor::surface, *this));
        strokeInsideEdge(painter, bounds, kLinkPromptRadius, stoneColor(StoneColor::border, *this));
    }
};

} // namespace

LinkPreviewPrompt::LinkPreviewPrompt(QUrl url, LinkPreviewLoader &loader, LinkOpener openURL, QWidget *parent)
    : QWidget(parent), m_url(std::move(url)), m_loader(loader), m_openURL(std::move(openURL))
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
    auto *host = new LinkPreviewLineLabel(LinkPreview::displayHost(m_url),
        appFont(TextStyle::subheadline, FontWeight::semibold), StoneColor::text, 1, m_button);
    host->setObjectName(QStringLiteral("linkPreviewPromptHost"));
    m_status = new LinkPreviewLineLabel(QString(), appCaption(), StoneColor::accent, 1, m_button);
    m_status->setObjectName(QStringLiteral("linkPreviewPromptStatus"));
    for (QWidget *label : {static_cast<QWidget *>(host), static_cast<QWidget *>(m_status)}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setMaximumWidth(LinkPreviewCard::kMaxWidth);
        lines->addWidget(label);
    }
    m_button->setToolTip(m_url.toString(QUrl::FullyEncoded));
    connect(m_button, &QAbstractButton::clicked, this, &LinkPreviewPrompt::request);
    m_layout->addWidget(m_button, 0, Qt::AlignLeft);
    refresh();
}

LinkPreviewPrompt::~LinkPreviewPrompt()
{
    m_task.cancel();
}

QString LinkPreviewPrompt::statusText() const
{
    if (m_hasNoPreview)
        return QStringLiteral("No preview");
    if (m_isRequested)
        return QStringLiteral("Loading preview\u2026");
    return QStringLiteral("Show Preview");
}

void LinkPreviewPrompt::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    restartTask();
}

void LinkPreviewPrompt::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Its state stays: shown again, it looks up or loads again.
    m_task.cancel();
}

void LinkPreviewPrompt::request()
{
    if (m_isRequested)
        return;
    m_isRequested = true;
    refresh();
    restartTask();
}

void LinkPreviewPrompt::restartTask()
{
    m_task.cancel();
    if (m_preview)
        return;
    if (!m_isRequested) {
        if (SharedLinkPreview hit = m_loader.cached(m_url))
            finishLoad(std::move(hit));
        return;
    }
    m_task = startTaskNow([self = QPointer<LinkPreviewPrompt>(this), url = m_url, &loader = m_loader](
                              CancellationToken token) -> QCoro::Task<void> {
        SharedLinkPreview loaded = co_await loader.load(url, token);
        if (!self || token.isCancelled())
            co_return;
        self->finishLoad(std::move(loaded));
    });
}

void LinkPreviewPrompt::finishLoad(SharedLinkPreview preview)
{
    if (!preview) {
        m_hasNoPreview = true;
        refresh();
        return;
    }
    m_preview = std::move(preview);
    showCard();
}

void LinkPreviewPrompt::showCard()
{
    m_button->hide();
    m_button->deleteLater();
    m_button = nullptr;
    m_status = nullptr;
    auto *card = new LinkPreviewCard(m_preview, m_openURL, this);
    m_layout->addWidget(card, 0, Qt::AlignLeft);
    updateGeometry();
}

void LinkPreviewPrompt::refresh()
{
    if (!m_button)
        return;
    const QString status = statusText();
    m_status->setText(status);
    m_status->setColor(m_hasNoPreview || m_isRequested ? StoneColor::textTertiary : StoneColor::accent);
    m_button->setEnabled(!m_isRequested);
    m_button->setAccessibleName(LinkPreview::displayHost(m_url) + u", "_qs + status);
    m_button->setAccessibleDescription(
        m_isRequested ? QString() : QStringLiteral("Fetches the page's title and image from its site"));
}

} // namespace quorell
