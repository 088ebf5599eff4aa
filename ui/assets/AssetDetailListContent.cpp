/*
 * Couples a loaded list to the two models it depends on and draws the list's body.
 * followAssetDetailList only decides when the caller's refresh runs; the content widget knows
 * nothing of the models and changes just through setError and setRows. Rows are replaced as a
 * whole, never patched, so a pointer to a row is good only until the next setRows.
 */
#include "ui/assets/AssetDetailListContent.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetDetailListRow.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/Typography.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

void followAssetDetailList(QWidget &whole, const AssetDetailContext &context,
    const QList<AssetDetailViewModel::Field> &fields, const std::function<void()> &refresh)
{
    // The pane goes before its sections: a change its model sends then shows nothing.
    const auto update = [refresh, pane = QPointer<AssetDetailPaneModel>(&context.pane)] {
        if (pane)
            refresh();
    };
    // The lambda keeps its own copy of fields, so the caller may pass a temporary list. With whole
    // as the context object, Qt drops both connections when whole is destroyed.
    QObject::connect(&context.detail, &AssetDetailViewModel::changed, &whole,
        [update, fields](AssetDetailViewModel::Field field) {
            if (fields.contains(field))
                update();
        });
    QObject::connect(&context.pane, &AssetDetailPaneModel::changed, &whole,
        [update](AssetDetailPaneModel::Field field) {
            if (field == AssetDetailPaneModel::Field::inputs)
                update();
        });
    // The first refresh runs before this function returns, so all that refresh touches must exist
    // by the time of the call.
    update();
}

AssetDetailListContent::AssetDetailListContent(Look look, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_errorLine = new QWidget(this);
    auto *errorLines = new QVBoxLayout(m_errorLine);
    errorLines->setContentsMargins(0, 0, 0, 0);
    errorLines->setSpacing(4);
    m_error = assetDetailListRowLine(QString(), look.footnoteError ? appFootnote(this) : appBody(this),
        StoneColor::error, m_errorLine);
    errorLines->addWidget(m_error);
    const QString retry = QStringLiteral("Try Again");
    if (look.borderlessRetry)
        m_retry = assetDetailListRowButton(retry, QString(), StoneColor::accent, m_errorLine);
    else {
        auto *button = new QPushButton(retry, m_errorLine);
        button->setAutoDefault(false);
        m_retry = button;
    }
    m_retry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_retry, &QAbstractButton::clicked, this, std::move(onRetry));
    errorLines->addWidget(m_retry, 0, Qt::AlignLeft);
    column->addWidget(m_errorLine);
    m_errorLine->hide();

    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    column->addLayout(m_rows);
}

// Presence decides, not the text: an empty message still shows the line with its retry button, and
// only nullopt hides them.
void AssetDetailListContent::setError(const std::optional<QString> &message)
{
    m_error->setText(message.value_or(QString()));
    m_errorLine->setVisible(message.has_value());
}

void AssetDetailListContent::setRows(const QList<QWidget *> &rows)
{
    // Deleting a layout item leaves its widget alive, so the widget is deleted first and on its
    // own. This happens at once, which means rows must not contain a widget that is already shown
    // here.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Hairlines go between rows only: three rows give row, line, row, line, row, and a single
        // row gets none. The next call removes the lines too, as they sit in the same layout.
        if (i > 0 && m_look.hairlines)
            m_rows->addWidget(new StoneHairline(this));
        rows[i]->setParent(this);
        m_rows->addWidget(rows[i]);
        // Shown now, not on the next turn of the loop: a click may follow at once.
        rows[i]->show();
    }
}

} // namespace quorell
