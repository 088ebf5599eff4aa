#include "ui/shell/LocalAgentErrorBanner.h"

#include "ui/message/ErrorBannerView.h"

#include <QtCore/QChildEvent>
#include <QtGui/QRegion>

#include <algorithm>

namespace quorell {

LocalAgentErrorBanner::LocalAgentErrorBanner(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LocalAgentErrorBanner"));
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    hide();
}

void LocalAgentErrorBanner::setText(const std::optional<QString> &text)
{
    if (text && m_banner && m_banner->message() == *text)
        return;
    // The banner keeps no state: a new text is a new banner. The old one may
    // be the sender of the close request that brought us here.
    if (m_banner) {
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    if (!text) {
        clearMask();
        hide();
        return;
    }
    m_banner = new ErrorBannerView(
        *text, [this] { Q_EMIT closeRequested(); }, this);
    m_banner->show();
    layoutBanner();
    show();
    raise();
}

bool LocalAgentErrorBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // A widget added later, a new central widget say, would cover us.
        else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void LocalAgentErrorBanner::resizeEvent(QResizeEvent *)
{
    layoutBanner();
}

void LocalAgentErrorBanner::layoutBanner()
{
    if (!m_banner)
        return;
    // The padding is around the card; the shadow may reach into it.
    const QMargins shadow = ErrorBannerView::shadowMargins;
    const int bannerWidth =
        std::max(width() - 2 * padding + shadow.left() + shadow.right(), m_banner->minimumSizeHint().width());
    const int height = m_banner->heightForWidth(bannerWidth);
    m_banner->setGeometry(padding - shadow.left(), padding - shadow.top(), bannerWidth,
        height > 0 ? height : m_banner->sizeHint().height());
    // Clicks land only on the card.
    setMask(QRegion(m_banner->geometry().marginsRemoved(shadow)));
}

} // namespace quorell
