#include "ui/shell/BackendUnreachableNotice.h"

#include "api/client/BackendReachability.h"
#include "ui/signin/NoticeCard.h"

#include <QtWidgets/QLabel>

namespace quorell {

BackendUnreachableNotice::BackendUnreachableNotice(BackendReachability &reachability, QWidget *parent)
    : QWidget(parent)
    , m_reachability(reachability)
{
    setObjectName(QStringLiteral("BackendUnreachableNotice"));
    const NoticeCardParts parts
        = makeNoticeCard(*this, QStringLiteral("wifi.exclamationmark"), QStringLiteral("backendUnreachable"));
    parts.heading->setText(QStringLiteral("Quorell can't reach its server"));
    parts.message->setText(
        QStringLiteral("What you write stays here. Everything loads again by itself once the server answers."));

    connect(&m_reachability, &BackendReachability::changed, this, &BackendUnreachableNotice::follow);
    follow();
}

void BackendUnreachableNotice::follow()
{
    setVisible(!m_reachability.isReachable());
}

} // namespace quorell
