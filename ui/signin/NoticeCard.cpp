/*
 * Fills a widget the caller supplies with a card and hands back the pieces the caller goes on
 * using: two labels that start empty, and the row they stand in.
 */
#include "ui/signin/NoticeCard.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/SymbolMark.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/signin/SurfaceCard.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

NoticeCardParts makeNoticeCard(QWidget &notice, const QString &symbol, const QString &namePrefix)
{
    notice.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(&notice);
    // The bottom margin is 0, so the card ends at the notice's lower edge.
    outer->setContentsMargins(16, 16, 16, 0);
    auto *card = new SurfaceCard(12, 12, &notice);
    outer->addWidget(card);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new SymbolMark(symbol, StoneColor::error, 20, card), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *heading = screenLabel(QString(), appSubheadlineMedium(&notice), StoneColor::text, Qt::AlignLeft, card);
    heading->setObjectName(namePrefix + QStringLiteral("Heading"));
    texts->addWidget(heading);
    QLabel *message = screenLabel(QString(), appFootnote(&notice), StoneColor::textSecondary, Qt::AlignLeft, card);
    message->setObjectName(namePrefix + QStringLiteral("Message"));
    texts->addWidget(message);
    // Stretch 1 gives the texts the width the symbol leaves, so a widget the caller appends to the
    // row without stretch stands after them.
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);
    return {heading, message, row};
}

} // namespace quorell
