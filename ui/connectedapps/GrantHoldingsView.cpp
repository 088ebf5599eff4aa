/*
 * Lists what a grant holds, each item with a button that removes it or adds it back. The whole
 * content is rebuilt from the model on each changed signal, so no row has to be updated in place;
 * a button only calls toggle() on the model. Without holdings, a notice takes the place of the
 * form. Built-in tools appear as a count here and by name on a page pushed onto the surrounding
 * SettingsSheet.
 */
#include "ui/connectedapps/GrantHoldingsView.h"

#include "ui/assets/AssetLibraryEmptyView.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/connectedapps/GrantHoldingsModel.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

QLabel *grantNoneLine(QWidget *parent)
{
    QLabel *none = timelineRowLabel(appBody(parent), StoneColor::textTertiary, parent);
    none->setObjectName(QStringLiteral("grant-none"));
    none->setText(QStringLiteral("None"));
    return none;
}

// The built-in tools, one monospaced name a line; none can be removed.
QWidget *grantToolsPage(const QStringList &tools)
{
    // Made without a parent; openTools() hands it to the sheet at once. The names are copied into
    // labels, so an open page doesn't follow later changes of the model.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("GrantToolsPage"));
    page->setWindowTitle(QStringLiteral("Built-in Tools"));
    marksUncataloguedPush(*page);
    auto *form = new SettingsForm(page);
    SettingsFormSection *section = form->addSection({}, QStringLiteral("Built-in tools aren't removed one by one."));
    section->footerLabel()->setFont(appFootnote(page));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Matches the fixed font to the body text in pixels, whichever unit the body font was set in.
    mono.setPixelSize(QFontInfo(appBody(page)).pixelSize());
    for (const QString &tool : tools) {
        auto *line = new QLabel(tool, section);
        line->setObjectName(QStringLiteral("grant-tool"));
        line->setTextFormat(Qt::PlainText);
        line->setFont(mono);
        section->addRow(line);
    }
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(form);
    return page;
}

} // namespace

GrantHoldingsView::GrantHoldingsView(GrantHoldingsModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // The view takes the model over: as a child it is deleted with the view, so the caller must
    // not delete it or give it to a second view.
    m_model->setParent(this);
    setObjectName(QStringLiteral("GrantHoldingsView"));
    setWindowTitle(QStringLiteral("What It Can Use"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(m_model, &GrantHoldingsModel::changed, this, &GrantHoldingsView::rebuild);
    // rebuild() adds to layout(), so the column has to exist before this first call.
    rebuild();
}

GrantHoldingsView::~GrantHoldingsView() = default;

void GrantHoldingsView::rebuild()
{
    // Later: a button of the old content may be the one that started this.
    if (m_content) {
        // Hidden at once, because deleteLater() keeps the old content alive until the event loop
        // runs, and a hidden widget takes no room in the column beside its replacement.
        m_content->hide();
        m_content->deleteLater();
    }
    const std::optional<GrantHoldings> &holds = m_model->holds();
    if (!holds) {
        auto *empty = new AssetLibraryEmptyView(this);
        empty->setObjectName(QStringLiteral("grant-not-authorized"));
        empty->show({.symbol = QStringLiteral("lock.slash"),
            .title = QStringLiteral("Not Authorized"),
            .description = QStringLiteral("This authorization isn't active, so nothing can use it.")});
        m_content = empty;
        layout()->addWidget(empty);
        empty->show();
        return;
    }

    auto *form = new SettingsForm(this);
    form->setObjectName(QStringLiteral("grant-holdings-form"));
    // Adds the section of one kind. An empty list still gives a section with a "None" line, so
    // these three headings stay whatever the grant holds, while "Removed" below is left out when
    // it has no rows.
    const auto addItems = [&](const QString &header, const QString &footer, GrantItemKind kind) {
        SettingsFormSection *section = form->addSection(header, footer);
        if (!footer.isEmpty())
            section->footerLabel()->setFont(appFootnote(this));
        const QList<GrantItem> &items = holds->items(kind);
        if (items.isEmpty())
            section->addRow(grantNoneLine(section));
        for (const GrantItem &item : items)
            section->addRow(itemRow(item, kind, false, section));
    };
    addItems(QStringLiteral("AI accounts"), m_model->footer(), GrantItemKind::providerAccount);
    addItems(QStringLiteral("Apps"), {}, GrantItemKind::connectedApp);
    addItems(QStringLiteral("MCP servers"), {}, GrantItemKind::mcpServer);

    SettingsFormSection *tools = form->addSection(QStringLiteral("Built-in tools"));
    auto *toolsRow = new QPushButton(tools);
    toolsRow->setObjectName(QStringLiteral("grant-tools-row"));
    toolsRow->setFlat(true);
    // The button has no text of its own, since its words are in child labels, so assistive tools
    // need this name.
    toolsRow->setAccessibleName(QStringLiteral("Tools"));
    auto *toolsLine = new QHBoxLayout(toolsRow);
    toolsLine->setContentsMargins(0, 0, 0, 0);
    auto *toolsLabel = new QLabel(QStringLiteral("Tools"), toolsRow);
    toolsLine->addWidget(toolsLabel, 1);
    // Count and arrow share one label: twelve tools read "12  ›".
    auto *toolsCount = new QLabel(QString::number(holds->tools.size()) + QStringLiteral("  ›"), toolsRow);
    toolsCount->setObjectName(QStringLiteral("grant-tools-count"));
    toolsLine->addWidget(toolsCount);
    // A push button takes its size hint from its own text and icon, not from a layout placed on
    // it, so the row could come out too low for its labels. A label 17 pixels high gives a row of
    // at least 25.
    toolsRow->setMinimumHeight(toolsLabel->sizeHint().height() + 8);
    connect(toolsRow, &QPushButton::clicked, this, &GrantHoldingsView::openTools);
    tools->addRow(toolsRow);

    const QList<GrantHoldingsModel::RemovedRow> removed = GrantHoldingsModel::removedRows(*holds);
    if (!removed.isEmpty()) {
        SettingsFormSection *section = form->addSection(QStringLiteral("Removed"),
            QStringLiteral("Add Back works while the wyrle still has it turned on."));
        section->setObjectName(QStringLiteral("grant-removed"));
        section->footerLabel()->setFont(appFootnote(this));
        for (const GrantHoldingsModel::RemovedRow &row : removed)
            section->addRow(itemRow(row.item, row.kind, true, section));
    }

    // Being part of the rebuilt content, the message goes away with the first change that finds no
    // failure.
    if (const std::optional<QString> &failure = m_model->failure()) {
        SettingsFormSection *section = form->addSection();
        QLabel *text = timelineRowLabel(appFootnote(this), StoneColor::error, section);
        text->setObjectName(QStringLiteral("grant-failure"));
        text->setText(*failure);
        section->addRow(text);
    }
    m_content = form;
    layout()->addWidget(form);
    // A child added to a view already on screen isn't visible by itself. Showing it here puts the
    // new content up in the same pass that hid the old.
    form->show();
}

// Builds a row for held and removed items alike: removed picks the button's wording and goes to
// toggle() along with the item.
QWidget *GrantHoldingsView::itemRow(const GrantItem &item, GrantItemKind kind, bool removed, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("grant-item"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *name = new QLabel(item.name, row);
    name->setObjectName(QStringLiteral("grant-item-name"));
    // Without this, QLabel guesses the format, and a name that looks like markup would be rendered
    // as rich text.
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    // An item without a detail line gets a row with just its name.
    if (const std::optional<QString> detail = GrantHoldingsModel::detailLine(item, kind)) {
        QLabel *second = timelineRowLabel(appFootnote(this), StoneColor::textTertiary, row);
        second->setObjectName(QStringLiteral("grant-item-detail"));
        second->setText(*detail);
        texts->addWidget(second);
    }
    line->addLayout(texts, 1);
    auto *button = new QPushButton(removed ? QStringLiteral("Add Back") : QStringLiteral("Remove"), row);
    button->setObjectName(QStringLiteral("grant-item-button"));
    button->setFlat(true);
    button->setAutoDefault(false);
    // On screen the buttons all read the same from row to row. The item's name is added so that
    // they can be told apart by ear: an item called Notes gives "Remove Notes".
    button->setAccessibleName((removed ? QStringLiteral("Add back ") : QStringLiteral("Remove ")) + item.name);
    // Read once, when the row is built; a later change of canChange() shows only after the next
    // rebuild.
    button->setEnabled(m_model->canChange());
    // kind, item and removed are captured by value because the row outlives the arguments. For a
    // removed item, the reference points into a list local to rebuild(), which is gone before any
    // click.
    connect(button, &QPushButton::clicked, this, [this, kind, item, removed] { m_model->toggle(kind, item, removed); });
    line->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

void GrantHoldingsView::openTools()
{
    // The view may stand outside a SettingsSheet, and the holdings may be gone by the time of the
    // click; in either case nothing opens.
    SettingsSheet *sheet = SettingsSheet::containing(this);
    if (sheet && m_model->holds())
        sheet->push(grantToolsPage(m_model->holds()->tools));
}

} // namespace quorell
