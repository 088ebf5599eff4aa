#include "ui/shell/BackendUnreachableNotice.h"

#include "ui/signin/NoticeCard.h"

#include <QtWidgets/QLabel>

#include <utility>

namespace quorell {

BackendUnreachableNotice::BackendUnreachableNotice(Reachability reachability, QWidget *parent)
    : QWidget(parent)
    , m_reachability(std::move(reachability))
{
    setObjectName(QStringLiteral("BackendUnreachableNotice"));
    const NoticeCardParts parts
        = makeNoticeCard(*this, QStringLiteral("wifi.exclamationmark"), QStringLiteral("backendUnreachable"));
    parts.heading->setText(QStringLiteral("Quorell can't reach its server"));
    parts.message->setText(
        QStringLiteral("What you write stays here. Everything loads again by itself once the server answers."));

    m_reachability.observe(this, [this] { follow(); });
    follow();
}

void BackendUnreachableNotice::follow()
{
    setVisible(!m_reachability.isReachable());
}

} // namespace quorell
