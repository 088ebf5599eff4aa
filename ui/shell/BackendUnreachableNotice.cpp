/*
 * Fills a notice card once with fixed texts and from then on changes only its visibility,
 * following BackendNoticeModel.
 */
#include "ui/shell/BackendUnreachableNotice.h"

#include "ui/signin/NoticeCard.h"
#include "viewmodels/shell/BackendNoticeModel.h"

#include <QtWidgets/QLabel>

namespace quorell {

BackendUnreachableNotice::BackendUnreachableNotice(BackendNoticeModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("BackendUnreachableNotice"));
    const NoticeCardParts parts =
        makeNoticeCard(*this, QStringLiteral("wifi.exclamationmark"), QStringLiteral("backendUnreachable"));
    parts.heading->setText(QStringLiteral("Quorell can't reach its server"));
    parts.message->setText(
        QStringLiteral("What you write stays here. Everything loads again by itself once the server answers."));

    // The signal reports later changes only, so the direct call below takes the state the model
    // already has when this widget is built.
    connect(&m_model, &BackendNoticeModel::changed, this, &BackendUnreachableNotice::follow);
    follow();
}

void BackendUnreachableNotice::follow()
{
    setVisible(m_model.isShown());
}

} // namespace quorell
