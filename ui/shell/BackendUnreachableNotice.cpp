#include "ui/shell/BackendUnreachableNotice.h"

#include "api/client/BackendReachability.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/SymbolMark.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/signin/SurfaceCard.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

BackendUnreachableNotice::BackendUnreachableNotice(BackendReachability &reachability, QWidget *parent)
    : QWidget(parent)
    , m_reachability(reachability)
{
    setObjectName(QStringLiteral("BackendUnreachableNotice"));
    // As tall as its text, whatever room the screen below leaves.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 0);
    auto *card = new SurfaceCard(12, 12, this);
    outer->addWidget(card);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new SymbolMark(QStringLiteral("wifi.exclamationmark"), StoneColor::error, 20, card), 0,
        Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *heading = screenLabel(QStringLiteral("Quorell can't reach its server"), appSubheadlineMedium(this),
        StoneColor::text, Qt::AlignLeft, card);
    heading->setObjectName(QStringLiteral("backendUnreachableHeading"));
    texts->addWidget(heading);
    QLabel *message = screenLabel(
        QStringLiteral("What you write stays here. Everything loads again by itself once the server answers."),
        appFootnote(this), StoneColor::textSecondary, Qt::AlignLeft, card);
    message->setObjectName(QStringLiteral("backendUnreachableMessage"));
    texts->addWidget(message);
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);

    connect(&m_reachability, &BackendReachability::changed, this, &BackendUnreachableNotice::follow);
    follow();
}

void BackendUnreachableNotice::follow()
{
    setVisible(!m_reachability.isReachable());
}

} // namespace quorell
