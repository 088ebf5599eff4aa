/*
 * Builds the rows for a Notion list that is loading or has failed to load; the failure row passes
 * its button's click on as retryClicked and leaves the new load to whoever connects to it.
 */
#include "ui/connections/NotionLoadFailureRow.h"

#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace quorell {

NotionLoadFailureRow::NotionLoadFailureRow(const QString &sentence, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notion-load-failure"));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(12, 6, 12, 6);
    QLabel *label = screenLabel(sentence, appBody(this), StoneColor::text, Qt::AlignLeft | Qt::AlignVCenter, this);
    line->addWidget(label, 1);
    auto *retry = new QPushButton(tr("Try Again"), this);
    retry->setObjectName(QStringLiteral("notion-load-retry"));
    retry->setAutoDefault(false);
    // "Try Again" alone does not say what failed, so assistive technology gets the sentence along
    // with the button.
    retry->setAccessibleDescription(sentence);
    connect(retry, &QPushButton::clicked, this, &NotionLoadFailureRow::retryClicked);
    line->addWidget(retry);
}

QWidget *notionLoadingRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("notion-loading"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    auto *spinner = new SmallSpinner(row);
    spinner->setAccessibleName(QObject::tr("Loading"));
    // The alignment keeps the spinner at its own size in the middle; without it the layout would
    // stretch it over the row.
    line->addWidget(spinner, 0, Qt::AlignCenter);
    return row;
}

} // namespace quorell
