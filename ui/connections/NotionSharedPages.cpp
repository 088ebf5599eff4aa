/*
 * Redraws the whole list from NotionSharedPagesModel each time the model reports a change. The
 * model is given the page lookup and the failure callback, and the relay ties it to the widget
 * being shown or hidden. rebuild empties the layout and then fills it for the state it finds: a
 * loading row, a failure row whose retry goes back to the model, or the page tree.
 */
#include "ui/connections/NotionSharedPages.h"

#include "ui/connections/NotionLoadFailureRow.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/connections/NotionPageTree.h"
#include "viewmodels/connections/NotionSharedPagesModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int notionSharedIndentPerLevel = 16;
constexpr int notionSharedSymbolSide = 16;

QWidget *notionSharedPageRow(const NotionPageTree::Row &row, QWidget *accessory, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("notion-shared-page"));
    // All the rows share one object name; the page id tells them apart.
    line->setProperty("pageId", row.page.id);
    auto *layout = new QHBoxLayout(line);
    // A page at depth 2 starts at 12 + 16 * 2 = 44 pixels, one at the top level at 12.
    layout->setContentsMargins(12 + notionSharedIndentPerLevel * row.depth, 4, 12, 4);
    layout->setSpacing(12);
    auto *symbol = new QLabel(line);
    // The ink is read from parent, which therefore must not be null.
    symbol->setPixmap(symbolIcon(u"doc.text", stoneColor(StoneColor::textSecondary, *parent))
                          .pixmap(notionSharedSymbolSide, notionSharedSymbolSide));
    auto *title = screenLabel(row.page.title, appBody(line), StoneColor::text, Qt::AlignLeft | Qt::AlignVCenter, line);
    auto *label = new QHBoxLayout;
    label->setSpacing(6);
    label->addWidget(symbol, 0, Qt::AlignVCenter);
    label->addWidget(title, 1);
    layout->addLayout(label, 1);
    // The layout makes the accessory a child of the row, so it is deleted with the row at the next
    // rebuild. The caller has to make a new one on each call.
    if (accessory)
        layout->addWidget(accessory, 0, Qt::AlignVCenter);
    return line;
}

} // namespace

// The relay is declared after the model it is given, so it is made later. It is also destroyed
// earlier: members go before the base class deletes the model as a child.
NotionSharedPages::NotionSharedPages(QString wyrleId, QString accountId, LoadFailed onLoadFailed, Accessory accessory,
    WyrleResourcePickers &pickers, QWidget *parent)
    : QWidget(parent)
    , m_accessory(std::move(accessory))
    , m_model(new NotionSharedPagesModel(NotionSharedPagesModel::Dependencies{.fetch = notionLookups(pickers).pages,
                                             .onLoadFailed = std::move(onLoadFailed)},
          std::move(wyrleId), std::move(accountId), this))
    , m_rows(new QVBoxLayout(this))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("NotionSharedPages"));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // Rows keep their height wherever the caller places the list.
    m_rows->setAlignment(Qt::AlignTop);
    connect(m_model, &NotionSharedPagesModel::changed, this, &NotionSharedPages::rebuild);
    rebuild();
}

NotionSharedPages::~NotionSharedPages() = default;

void NotionSharedPages::setAccountId(const QString &accountId)
{
    m_model->setAccountId(accountId);
}

void NotionSharedPages::rebuild()
{
    // takeAt hands over the layout item but not the widget, so each is freed on its own. The
    // widget waits for the event loop because the rebuild may run inside the click of its own "Try
    // Again".
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const std::optional<NotionPageList> &pages = m_model->pages();
    // No list yet is different from an empty list, which is a finished load with nothing shared.
    if (!pages) {
        if (m_model->loadFailed()) {
            auto *failure = new NotionLoadFailureRow(tr("Notion didn't list the shared pages."), this);
            connect(failure, &NotionLoadFailureRow::retryClicked, m_model, &NotionSharedPagesModel::retry);
            m_rows->addWidget(failure);
        } else {
            m_rows->addWidget(notionLoadingRow(this));
        }
        return;
    }
    if (pages->pages.isEmpty()) {
        m_rows->addWidget(screenLabel(tr("No pages are shared with Quorell yet"), appBody(this),
            StoneColor::textSecondary, Qt::AlignLeft, this));
    }
    // The loop binds to a data member of the temporary tree, which keeps the tree alive until the
    // loop ends. A function returning a reference into it would not do so before C++23.
    for (const NotionPageTree::Row &row : NotionPageTree(pages->pages).rows)
        m_rows->addWidget(notionSharedPageRow(row, m_accessory ? m_accessory(row.page) : nullptr, this));
    if (pages->more) {
        QLabel *note = screenLabel(tr("Notion shares more pages than the 100 most recently edited listed here. "
                                      "The wyrle uses all of them."),
            appFootnote(this), StoneColor::textSecondary, Qt::AlignLeft, this);
        note->setContentsMargins(12, 4, 12, 4);
        m_rows->addWidget(note);
    }
}

} // namespace quorell
