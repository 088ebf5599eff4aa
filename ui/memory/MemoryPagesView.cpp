/*
 * Turns the memory state into one scrolling list and keeps the two in step. Each change the state
 * reports queues a single refresh(), which has shownRows() describe the whole list again by row
 * ids and hands it to the ReachedRows column. Fixed rows and section heads are widgets held here
 * and refreshed here, while entry and add rows are built on request by the closures in their
 * descriptions. Removing a document goes another way: presentRemoval() opens or closes a message
 * box at once to match the pending removal, and the box's answers go back to the state.
 */
#include "ui/memory/MemoryPagesView.h"

#include "ui/design/ReachedRows.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/memory/MemoryAddRow.h"
#include "ui/memory/MemoryEntryRow.h"
#include "ui/memory/MemoryInstructionsBlock.h"
#include "ui/memory/MemoryLoadFailedLine.h"
#include "ui/memory/MemoryRowParts.h"
#include "ui/memory/MemorySectionHead.h"
#include "viewmodels/memory/MemoryDocumentRemoval.h"
#include "viewmodels/memory/MemoryPagesAdding.h"
#include "viewmodels/memory/MemoryPagesViewState.h"
#include "viewmodels/memory/MemorySectionHeads.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <utility>

namespace quorell {

namespace {

constexpr int memoryColumnWidth = 980;
// Side insets of a regular and a compact width, and where compact begins.
constexpr int memoryRegularInset = 48;
constexpr int memoryCompactInset = 16;
constexpr int memoryCompactBelow = 600;

// What an entry row shows of an entry; a record has no equality of its own.
bool memoryRowShowsSame(const Memory &a, const Memory &b)
{
    // A field that a row displays has to be compared here, or a reused row would go on showing its
    // old value after a change to that field alone.
    return a.id == b.id && a.title == b.title && a.content == b.content && a.tags == b.tags
        && a.savedDocumentId == b.savedDocumentId && a.unreadable == b.unreadable;
}

QWidget *memoryLoadingRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("memory-loading"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 32, 0, 0);
    layout->addStretch(1);
    layout->addWidget(new SmallSpinner(row));
    layout->addStretch(1);
    return row;
}

} // namespace

MemoryPagesView::MemoryPagesView(const MemoryPagesDependencies &dependencies, QString wyrleId, QString wyrleName,
    bool isDefaultWyrle, QWidget *parent)
    : QWidget(parent)
    , m_state(new MemoryPagesViewState(dependencies, std::move(wyrleId), std::move(wyrleName), isDefaultWyrle, this))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_state), ShowingRelay::WindowTurns::pass)
{
    setObjectName(QStringLiteral("MemoryPagesView"));
    setWindowTitle(QStringLiteral("Memory"));
    setAccessibleName(QStringLiteral("Memory"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    // A page of controls: Tab goes to them, not to the page.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(content);
    centring->addWidget(m_column, 1);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setSpacing(0);
    m_rows = new ReachedRows(0, m_column);
    m_columnLayout->addWidget(m_rows);
    m_columnLayout->addStretch(1);
    m_scroll->setWidget(content);
    root->addWidget(m_scroll);

    m_loading = memoryLoadingRow(m_rows);
    m_loadFailed = new MemoryLoadFailedLine([this] { m_state->heads().retryLoad(m_state->wyrleId()); }, m_rows);
    m_intro = memoryLabel({}, appFootnote(this), StoneColor::textTertiary, m_rows);
    m_intro->setObjectName(QStringLiteral("memory-intro"));
    m_intro->setContentsMargins(0, 8, 0, 0);
    m_knows = new MemoryInstructionsBlock(*m_state, m_rows);
    // These rows exist from the start but belong to the list only when shownRows() names them, so
    // they begin hidden.
    for (QWidget *row : {m_loading, m_loadFailed, static_cast<QWidget *>(m_intro), static_cast<QWidget *>(m_knows)})
        row->hide();

    connect(m_state, &MemoryPagesViewState::changed, this, [this](MemoryPagesViewState::Field field) {
        using Field = MemoryPagesViewState::Field;
        // Handled at once rather than in the queued refresh, since the message box is no row of
        // the list.
        if (field == Field::removingDocument)
            presentRemoval();
        if (field == Field::addingTo)
            QMetaObject::invokeMethod(
                this, [this] { scrollToAddRow(); }, Qt::QueuedConnection);
        scheduleRefresh();
    });
    // Fills the list from the state as it is now, without waiting for a first change.
    refresh();
}

MemoryPagesView::~MemoryPagesView()
{
    // Closed with the pane: open confirmations and a pending removal are
    // settled as when it hides, with nothing here left to redraw.
    disconnect(m_state, nullptr, this, nullptr);
    if (isVisible())
        m_state->hidden();
}

void MemoryPagesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The maximum counts both insets, so the rows themselves get up to 980 pixels. A view 1200
    // wide uses insets of 48 and a column of at most 1076; one 500 wide uses 16, and its rows get
    // at most 468. A width of exactly 600 is still regular.
    const int inset = width() < memoryCompactBelow ? memoryCompactInset : memoryRegularInset;
    m_column->setMaximumWidth(memoryColumnWidth + 2 * inset);
    m_columnLayout->setContentsMargins(inset, 0, inset, 24);
}

void MemoryPagesView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

void MemoryPagesView::scheduleRefresh()
{
    // A burst of changes redraws once.
    if (std::exchange(m_refreshQueued, true))
        return;
    // Queued, so the rows are rebuilt from the event loop and not in the middle of the code that
    // reported the change, which may be a handler of one of those rows.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void MemoryPagesView::refresh()
{
    // Cleared before the work, so that a change reported during this refresh queues another one
    // instead of being lost.
    m_refreshQueued = false;
    // Has to come before the loop over the heads: shownRows() adds the head of a new section to
    // m_heads, and the loop then fills it in the same pass.
    m_rows->setRows(shownRows());
    m_intro->setText(m_state->heads().introLine());
    m_knows->refresh();
    for (MemorySectionHead *head : std::as_const(m_heads))
        head->refresh();
    // The entry rows and the add row follow the state's changes themselves.
}

// The ids tie a row to its widget from one refresh to the next, so they must be unique within a
// list and stay the same for the same thing. That is why heads and entries carry the prefixes
// "head:" and "entry:".
QList<ReachedRows::Row> MemoryPagesView::shownRows()
{
    // Rows this view keeps: each is listed by its own widget.
    const auto kept = [](const QString &id, QWidget *widget) {
        return ReachedRows::Row{.id = id,
            .build = [widget](QWidget *, QWidget *) { return widget; },
            .keptByBuilder = true};
    };
    // While loading, or after a failed load, a single row stands for the whole list. Only the
    // loaded phase goes on to the sections.
    switch (m_state->listPhase()) {
    case MemoryPagesViewState::ListPhase::loading:
        return {kept(QStringLiteral("loading"), m_loading)};
    case MemoryPagesViewState::ListPhase::failed:
        return {kept(QStringLiteral("load-failed"), m_loadFailed)};
    case MemoryPagesViewState::ListPhase::loaded:
        break;
    }
    QList<ReachedRows::Row> rows;
    const bool isDefault = m_state->isDefaultWyrle();
    if (!isDefault)
        rows.append(kept(QStringLiteral("intro"), m_intro));
    // A failed reload leaves the loaded sections in place and puts the line above them, unlike the
    // failed phase, where it replaces them.
    if (m_state->reloadFailed())
        rows.append(kept(QStringLiteral("load-failed"), m_loadFailed));
    if (!isDefault)
        rows.append(kept(QStringLiteral("knows"), m_knows));

    const std::optional<MemorySection> addingTo = m_state->adding().addingTo();
    for (const MemorySection &section : m_state->sections()) {
        // On the default wyrle the introduction and the instruction text come right before the
        // purpose section, after any sections listed ahead of it. On other wyrles they were
        // already added at the top, so each appears once.
        if (isDefault && section.page == MemoryPage::purpose)
            rows << kept(QStringLiteral("intro"), m_intro) << kept(QStringLiteral("knows"), m_knows);
        // The lookup inserts a null pointer for a section seen for the first time, and the
        // reference lets the next lines fill that slot. It must not be used after another
        // insertion, which may move the hash's contents.
        MemorySectionHead *&head = m_heads[section];
        if (!head)
            head = new MemorySectionHead(*m_state, section, m_rows);
        rows.append(kept(QStringLiteral("head:") + section.title(), head));
        const std::optional<QString> wyrleId = m_state->sectionWyrleId(section);
        // An empty optional equals no section, so no add row is listed while nothing is being
        // added.
        if (addingTo == section) {
            rows.append({.id = section.addKey(), .build = [this, section, wyrleId](QWidget *reused, QWidget *parent) {
                             return reused ? reused : new MemoryAddRow(*m_state, section, wyrleId, parent);
                         }});
        }
        for (const Memory &entry : m_state->entries(section)) {
            // The closure keeps its own copies of the entry and the wyrle id, because it may run
            // long after this loop, when scrolling brings the row near.
            rows.append({.id = QStringLiteral("entry:") + entry.id,
                .build = [this, entry, wyrleId](QWidget *reused, QWidget *parent) -> QWidget * {
                    // The cast gives null both when there is no widget to reuse and when it is of
                    // another type, and a new row is made in either case.
                    auto *row = qobject_cast<MemoryEntryRow *>(reused);
                    if (!row)
                        return new MemoryEntryRow(*m_state, entry, wyrleId, parent);
                    if (!memoryRowShowsSame(row->entry(), entry))
                        row->setEntry(entry);
                    return row;
                }});
        }
    }
    return rows;
}

// Brings the message box in line with the state in both directions: a removal that is no longer
// pending closes an open box, and a pending one opens a box unless one is already there.
void MemoryPagesView::presentRemoval()
{
    const std::optional<RemovingDocument> &pending = m_state->removal().removingDocument();
    if (!pending) {
        // Rejecting runs the finished handler below, which finds nothing pending that equals its
        // own document and so does not call back into the state.
        if (m_removal)
            m_removal->reject();
        return;
    }
    if (m_removal)
        return;
    // Copied because the reference follows the state, which changes once the removal is confirmed
    // or dismissed, while the handlers below still need this document.
    const RemovingDocument removal = *pending;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("memory-document-removal"));
    // The box deletes itself after closing. m_removal is a QPointer, so it turns null then instead
    // of dangling.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    // Characters in the title that look like markup are shown as typed.
    box->setTextFormat(Qt::PlainText);
    const QString title = MemoryDocumentRemoval::removalTitle(removal);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(
        QStringLiteral("Every memory that came from it leaves this wyrle. The document itself stays where it is."));
    QPushButton *remove = box->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("memory-document-remove-confirm"));
    box->addButton(QMessageBox::Cancel);
    // Return pressed without choosing a button cancels, so removing takes a deliberate choice.
    box->setDefaultButton(QMessageBox::Cancel);
    // The box reports the click before it closes: Remove first, then the dismissal finds nothing pending.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove, removal](QAbstractButton *button) {
        if (button == remove)
            m_state->removal().removeDocument(removal);
    });
    // Runs for every way of closing the box, Escape included. The comparison limits the dismissal
    // to the document this box asked about, leaving any other pending removal alone.
    connect(box, &QDialog::finished, this, [this, removal] {
        if (m_state->removal().removingDocument() == removal)
            m_state->removal().dismissRemoval();
    });
    m_removal = box;
    // open() returns at once, unlike exec(), so the answer arrives only through the two
    // connections above.
    box->open();
}

void MemoryPagesView::scrollToAddRow()
{
    const std::optional<MemorySection> addingTo = m_state->adding().addingTo();
    // Looks the row up by the same addKey() that shownRows() used as its id. The result is null
    // when nothing is being added or no such row has been built.
    QWidget *addRow = addingTo ? m_rows->row(addingTo->addKey()) : nullptr;
    // A vertical margin of half the viewport on both sides makes the scroll area centre the row,
    // as far as the scroll range allows.
    if (addRow && addRow->isVisible())
        m_scroll->ensureWidgetVisible(addRow, 0, m_scroll->viewport()->height() / 2);
}

} // namespace quorell
