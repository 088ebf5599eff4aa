/*
 * Shows the model's notKept notice as a card with a retry button, and hides itself otherwise.
 * makeNoticeCard supplies the labels and the row that takes the button. A click goes to the model,
 * and follow copies the model's state back at construction and at each changed signal.
 */
#include "ui/signin/SessionKeepingNotice.h"

#include "ui/design/SecondaryButton.h"
#include "ui/signin/NoticeCard.h"
#include "viewmodels/signin/SessionKeepingModel.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

SessionKeepingNotice::SessionKeepingNotice(SessionKeepingModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("SessionKeepingNotice"));
    const NoticeCardParts parts =
        makeNoticeCard(*this, QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("sessionKeeping"));
    m_heading = parts.heading;
    m_message = parts.message;
    m_tryAgain = new SecondaryButton(QCoreApplication::translate("SessionKeepingNotice", "Try Again"), 8, this);
    m_tryAgain->setObjectName(QStringLiteral("sessionKeepingTryAgain"));
    parts.row->addWidget(m_tryAgain, 0, Qt::AlignVCenter);

    connect(m_tryAgain, &QAbstractButton::clicked, &m_model, &SessionKeepingModel::tryAgain);
    connect(&m_model, &SessionKeepingModel::changed, this, &SessionKeepingNotice::follow);
    follow();
}

void SessionKeepingNotice::follow()
{
    std::optional<SessionKeepingModel::Notice> notice = m_model.notice();
    // Any other kind is turned into no notice at all, so the texts and the visibility below depend
    // on one test.
    if (notice && notice->kind != SessionKeepingModel::Notice::Kind::notKept)
        notice.reset();
    m_heading->setText(notice ? notice->heading : QString());
    m_message->setText(notice ? notice->message : QString());
    // While a retry runs, the button can't start another.
    m_tryAgain->setEnabled(!m_model.isRetrying());
    setVisible(notice.has_value());
}

} // namespace quorell
