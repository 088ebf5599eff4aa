#include "ui/signin/SessionKeepingNotice.h"

#include "ui/design/SecondaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/SymbolMark.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/signin/SurfaceCard.h"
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
    // As tall as its text, whatever room the screen below leaves.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 0);
    auto *card = new SurfaceCard(12, 12, this);
    outer->addWidget(card);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new SymbolMark(QStringLiteral("exclamationmark.triangle.fill"), StoneColor::error, 20, card), 0,
        Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_heading = screenLabel(QString(), appSubheadlineMedium(this), StoneColor::text, Qt::AlignLeft, card);
    m_heading->setObjectName(QStringLiteral("sessionKeepingHeading"));
    texts->addWidget(m_heading);
    m_message = screenLabel(QString(), appFootnote(this), StoneColor::textSecondary, Qt::AlignLeft, card);
    m_message->setObjectName(QStringLiteral("sessionKeepingMessage"));
    texts->addWidget(m_message);
    row->addLayout(texts, 1);
    m_tryAgain = new SecondaryButton(QCoreApplication::translate("SessionKeepingNotice", "Try Again"), 8, card);
    m_tryAgain->setObjectName(QStringLiteral("sessionKeepingTryAgain"));
    row->addWidget(m_tryAgain, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);

    connect(m_tryAgain, &QAbstractButton::clicked, &m_model, &SessionKeepingModel::tryAgain);
    connect(&m_model, &SessionKeepingModel::changed, this, &SessionKeepingNotice::follow);
    follow();
}

void SessionKeepingNotice::follow()
{
    std::optional<SessionKeepingModel::Notice> notice = m_model.notice();
    if (notice && notice->kind != SessionKeepingModel::Notice::Kind::notKept)
        notice.reset();
    m_heading->setText(notice ? notice->heading : QString());
    m_message->setText(notice ? notice->message : QString());
    m_tryAgain->setEnabled(!m_model.isRetrying());
    setVisible(notice.has_value());
}

} // namespace quorell
