/*
 * Shows threads in two painted lists inside one scrolling column and turns what the user does
 * there into calls on the sidebar's model and its search. A click or keystroke goes to one of
 * those two, their changed signals come back, and the matching refresh reads the state afresh and
 * pushes it into the widgets. Rows, highlight and search widgets are refreshed separately, so a
 * new selection doesn't refill the lists. The rename and delete dialogs follow targets held by the
 * model, but wait until the list has been shown once.
 */
#include "ui/sidebar/ShellSidebarThreadList.h"

#include "models/workspace/ThreadRules.h"
#include "ui/design/FocusRing.h"
#include "ui/design/SteadyScrollBar.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/shell/DeleteThreadConfirmation.h"
#include "ui/shell/RenameThreadSheet.h"
#include "ui/sidebar/ShellSidebarThreadListModel.h"
#include "ui/sidebar/ShellSidebarThreadRowsView.h"
#include "ui/sidebar/ThreadSearchFieldRow.h"
#include "ui/sidebar/ThreadSearchStatusSection.h"
#include "ui/sidebar/ThreadsSectionHeader.h"
#include "viewmodels/shell/ThreadActionTarget.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"
#include "viewmodels/sidebar/ShellSidebarSearch.h"
#include "viewmodels/sidebar/ShellSidebarThreadRows.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// Room between the column's edges and the rows' selection fill.
constexpr int threadListSideMargin = 8;

// The "Archived" section's header: its title and, at the trailing end, a
// chevron that points down while the section is expanded (checked).
class ShellSidebarArchivedHeader final : public QAbstractButton
{
public:
    explicit ShellSidebarArchivedHeader(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("archivedSectionHeader"));
        setText(QStringLiteral("Archived"));
        setCheckable(true);
        // The header takes the focus by Tab only; a click leaves it where it was.
        setFocusPolicy(Qt::TabFocus);
        setFont(appFont(this, TextStyle::footnote, FontWeight::semibold));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The 40 matches the insets in paintEvent(): 10 before the text and 30 after it, where the
        // chevron sits. Narrower than that, the title would be cut.
        return {metrics.horizontalAdvance(text()) + 40, metrics.height() + 14};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = stoneColor(StoneColor::textSecondary, *this);
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const QRect textBox = rect().adjusted(10, 0, -30, 0);
        painter.setFont(font());
        painter.setPen(ink);
        painter.drawText(textBox,
            Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine, text());

        const qreal half = 3.5;
        // The chevron's centre is 16 in from the trailing edge. In a left-to-right header 200 wide
        // it lies at x = 184, clear of the text box, which ends at 170.
        const QPointF centre(rightToLeft ? 16 : width() - 16, height() / 2.0);
        QPainterPath chevron;
        if (isChecked()) {
            chevron.moveTo(centre + QPointF(-half, -half / 2));
            chevron.lineTo(centre + QPointF(0, half / 2));
            chevron.lineTo(centre + QPointF(half, -half / 2));
        } else {
            // The collapsed chevron points along the reading direction. With towards = 1 its ends
            // are at x = -1.75 from the centre and its tip at +1.75; with -1 the shape is
            // mirrored.
            const qreal towards = rightToLeft ? -1 : 1;
            chevron.moveTo(centre + QPointF(-towards * half / 2, -half));
            chevron.lineTo(centre + QPointF(towards * half / 2, 0));
            chevron.lineTo(centre + QPointF(-towards * half / 2, half));
        }
        painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 6, *this);
    }
};

// A sheet or confirmation stands for its target's attempt.
std::optional<QString> threadListDialogKey(const std::optional<ThreadActionTarget> &target)
{
    return target ? std::optional(target->id()) : std::nullopt;
}

} // namespace

// The two row views are created without a parent. Adding them to the content's column below makes
// the content their parent, and so their owner.
ShellSidebarThreadList::ShellSidebarThreadList(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_deps(dependencies)
    , m_scroll(new QScrollArea(this))
    , m_active(new ShellSidebarThreadRowsView(dependencies.clock))
    , m_archived(new ShellSidebarThreadRowsView(dependencies.clock))
{
    setObjectName(QStringLiteral("ShellSidebarThreadList"));

    auto *content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("threadListContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(threadListSideMargin, 0, threadListSideMargin, 8);
    column->setSpacing(0);

    m_header = new ThreadsSectionHeader(content);
    m_header->setContentsMargins(10, 10, 2, 4);
    column->addWidget(m_header);

    m_searchField = new ThreadSearchFieldRow(content);
    // Hidden until refreshSearch(), called at the end of the constructor, sets the visibility from
    // the search's state.
    m_searchField->hide();
    column->addWidget(m_searchField);
    column->addSpacing(2);

    m_active->setObjectName(QStringLiteral("threadRows"));
    m_active->setAccessibleName(QStringLiteral("Threads"));
    column->addWidget(m_active);

    m_archivedHeader = new ShellSidebarArchivedHeader(content);
    m_archivedHeader->hide();
    column->addSpacing(6);
    column->addWidget(m_archivedHeader);
    m_archived->setObjectName(QStringLiteral("archivedRows"));
    m_archived->setAccessibleName(QStringLiteral("Archived threads"));
    m_archived->hide();
    column->addWidget(m_archived);

    m_status = new ThreadSearchStatusSection(content);
    m_status->setContentsMargins(10, 10, 10, 0);
    m_status->hide();
    column->addWidget(m_status);
    // The stretch takes up the spare height, so a short list stays at the top instead of spreading
    // over the column.
    column->addStretch(1);

    // The column behind shows through: the list draws no background.
    m_scroll->setObjectName(QStringLiteral("threadListScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A keystroke in the search takes or gives back hundreds of rows, which
    // leaves the slider of a long list as it stands.
    m_scroll->setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, m_scroll));
    m_scroll->setWidgetResizable(true);
    // Tab goes to the lists of rows, which keep their current row in view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns background filling on for the widget it is given, so this has
    // to come after it.
    content->setAutoFillBackground(false);
    // The column paints nothing of its own and its children stay where they
    // are when it grows or shrinks below (the rows' height at a keystroke):
    // only what it newly shows is painted, not the header and field again.
    content->setAttribute(Qt::WA_StaticContents);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    // Both sections are wired alike. The menu handler also captures its section, because
    // showMenu() tells archived threads from active ones by which view asked.
    for (ShellSidebarThreadRowsView *section : {m_active, m_archived}) {
        connect(section, &ShellSidebarThreadRowsView::rowChosen, this, &ShellSidebarThreadList::choose);
        connect(section, &ShellSidebarThreadRowsView::menuRequested, this,
            [this, section](const QString &threadId, const QPoint &at) { showMenu(*section, threadId, at); });
        // The keyboard's current row stays on screen as the column scrolls.
        connect(section->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, section](const QModelIndex &current) {
                const QRect row = section->rowRect(current.row());
                if (row.isValid()) {
                    // ensureVisible() takes coordinates of the scrolled content, so the row's
                    // centre is mapped there from the section's viewport.
                    const QPoint centre = section->viewport()->mapTo(m_scroll->widget(), row.center());
                    // The vertical margin of half a row plus 1 brings the whole row into view and
                    // not just its centre: for a row 40 high, 21 on either side.
                    m_scroll->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 1);
                }
            });
    }

    ShellSidebarModel &model = m_deps.model;
    ShellSidebarSearch &search = m_deps.search;
    connect(m_header, &ThreadsSectionHeader::searchToggled, &search, &ShellSidebarSearch::toggleSearch);
    connect(m_searchField, &ThreadSearchFieldRow::textEdited, &search, &ShellSidebarSearch::setSearchText);
    connect(m_searchField, &ThreadSearchFieldRow::closeRequested, &search, &ShellSidebarSearch::closeThreadSearch);
    connect(m_searchField, &ThreadSearchFieldRow::focusChanged, &search, &ShellSidebarSearch::setSearchFocused);
    connect(m_archivedHeader, &QAbstractButton::clicked, this, [this] {
        // The section stays open while a search holds it; the model ignores the change then.
        m_deps.model.setShowsArchived(!m_deps.model.showsArchived());
        // The click has already flipped the button's own checked state. Refreshing sets it from
        // isArchivedExpanded() again, also when the model left the section as it was.
        refreshRows();
    });

    connect(&model, &ShellSidebarModel::changed, this, [this](ShellSidebarModel::Field field) {
        using Field = ShellSidebarModel::Field;
        // A new selection only moves the highlight, and request ids change nothing shown here. A
        // field not named in a case refills the rows, so one added to the model later is covered
        // by default, at the cost of a full refresh.
        switch (field) {
        case Field::renamingThread:
            presentRename();
            break;
        case Field::deletingThread:
            presentDelete();
            break;
        case Field::selection:
            refreshSelection();
            break;
        case Field::requestIds:
            break;
        default:
            refreshRows();
            break;
        }
    });
    connect(&search, &ShellSidebarSearch::changed, this, [this](ShellSidebarSearch::Field field) {
        using Field = ShellSidebarSearch::Field;
        // This has to come before refreshSearch() shows or hides the field. On opening, the widget
        // that had the focus is noted before this handler focuses the field; on closing, the focus
        // is moved while the field is still visible.
        if (field == Field::isSearching) {
            if (m_deps.search.isSearching())
                m_focusBeforeSearch = QApplication::focusWidget();
            else
                returnFocusFromSearch();
        }
        refreshSearch();
        if (field == Field::isSearchFocused || field == Field::isSearching)
            m_searchField->setFocused(m_deps.search.isSearching() && m_deps.search.isSearchFocused());
        // While a filter holds, the model refilters at each summary change
        // before this hears of it, and the rows were refilled then.
        if (field == Field::isSearching || (field == Field::summarySearch && !m_deps.model.hasThreadSearchFilter()))
            refreshRows();
    });

    refreshSearch();
    refreshRows();
}

ShellSidebarThreadList::~ShellSidebarThreadList() = default;

void ShellSidebarThreadList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    // Set before the two calls, since both return at once without it. Later showings stop at the
    // check above, as from now on the model's signals bring the dialogs up.
    m_shownOnce = true;
    // A sheet asked for before the list was on screen comes up now.
    presentRename();
    presentDelete();
}

// Refills both sections from the model, then settles the Archived header, the highlight and the
// layout. It can be called for a change that touches no row: setRows() returns early when the new
// list equals the shown one.
void ShellSidebarThreadList::refreshRows()
{
    fillSection(*m_active, m_deps.model.threadRows());

    QList<ShellSidebarThreadRow> archived;
    for (SharedThread &thread : sharedThreads(m_deps.model.archivedRows())) {
        // The date is read before the thread is moved into the row on the next line; afterwards
        // the pointer would no longer be there to read through.
        QDateTime at = activityDate(*thread);
        archived.append({std::move(thread), std::nullopt, std::move(at)});
    }
    // Read before the list is moved into fillSection(), since a moved-from list can't be relied on
    // to tell whether there were rows.
    const bool anyArchived = !archived.isEmpty();
    fillSection(*m_archived, std::move(archived));
    m_archivedHeader->setVisible(anyArchived);
    const bool expanded = m_deps.model.isArchivedExpanded();
    m_archivedHeader->setChecked(expanded);
    // Without archived threads both the header and the rows are hidden, even if the section counts
    // as expanded.
    m_archived->setVisible(anyArchived && expanded);
    refreshSelection();
    // The rows and the column take their new places and height now, before
    // anything paints: else the rows are painted once where they were and
    // again where they end up.
    for (ShellSidebarThreadRowsView *section : {m_active, m_archived})
        section->layOutChangedRows();
    QCoreApplication::sendPostedEvents(m_scroll->widget(), QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(m_scroll->viewport(), QEvent::LayoutRequest);
}

// Takes the rows by value and moves their threads and activities out, so the caller hands over a
// list it no longer needs.
void ShellSidebarThreadList::fillSection(ShellSidebarThreadRowsView &section, QList<ShellSidebarThreadRow> rows)
{
    const bool searching = m_deps.search.isSearching();
    QList<ShellSidebarThreadRowValues> values;
    values.reserve(rows.size());
    for (ShellSidebarThreadRow &entry : rows) {
        // The title and the excerpt are looked up through entry.thread, so both come before the
        // move below. Outside a search no excerpt is asked for.
        QString title = m_deps.model.rowTitle(*entry.thread);
        std::optional<HighlightedText> excerpt = searching ? m_deps.search.excerpt(entry.thread->id) : std::nullopt;
        values.append({
            .thread = std::move(entry.thread),
            .title = std::move(title),
            .activityAt = entry.activityAt,
            .activity = std::move(entry.activity),
            .excerpt = std::move(excerpt),
        });
    }
    // The day context goes in before the rows, so a view that hears of new rows from setRows()
    // already gets labels for the current moment and locale.
    section.rows().setDayContext(m_deps.model.now(), locale());
    // If an id occurs twice in the list, setRows() keeps the first row and drops the later one.
    section.rows().setRows(std::move(values));
}

void ShellSidebarThreadList::refreshSelection()
{
    const std::optional<ShellSidebarItem> selection = m_deps.model.sidebarSelection();
    // A selection that isn't a thread, or none at all, gives no id and so clears the highlight in
    // both sections.
    const auto selectedId = selection && selection->kind == ShellSidebarItem::Kind::thread
        ? std::optional(selection->threadId)
        : std::nullopt;
    // Both sections get the id. In the one that doesn't hold it, rowOf() gives -1 and no row is
    // reported as changed.
    for (ShellSidebarThreadRowsView *section : {m_active, m_archived})
        section->rows().setSelectedThreadId(selectedId);
}

void ShellSidebarThreadList::returnFocusFromSearch()
{
    QLineEdit &field = m_searchField->field();
    // Taken and cleared in one step, so the early return below doesn't leave an old widget for the
    // next search. The QPointer is null if that widget was deleted meanwhile.
    const QPointer<QWidget> before = std::exchange(m_focusBeforeSearch, nullptr);
    // A click on the close or the search button leaves the focus on the
    // list's frame, where nobody put it.
    if (!field.hasFocus() && QApplication::focusWidget() != m_scroll)
        return;
    // Moved before the field hides, or Qt would hand the focus to whatever
    // follows it in the chain.
    const auto canTakeFocus = [this](const QWidget *widget) {
        // A hidden or disabled widget, or one in another window, is no use as a target, and one
        // inside the search row is about to disappear with it.
        return widget && widget->window() == window() && widget->isVisible() && widget->isEnabled()
            && !m_searchField->isAncestorOf(widget);
    };
    // Nor was it meant to be there before: the selected row stands for the list.
    QWidget *target = before != m_scroll && canTakeFocus(before) ? before.get() : nullptr;
    // The loop matters only while there is no target yet. The active section is tried first; the
    // archived one fails the visibility test while it is collapsed.
    for (ShellSidebarThreadRowsView *section : {m_active, m_archived}) {
        const std::optional<QString> &selected = section->rows().selectedThreadId();
        const int row = selected ? section->rows().rowOf(*selected) : -1;
        if (target || row < 0 || !canTakeFocus(section))
            continue;
        // Made current before the focus arrives, so that the arrow keys start from the selected
        // row.
        section->setCurrentIndex(section->rows().index(row));
        target = section;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    else
        field.clearFocus();
}

// Copies the search's whole state into its widgets, whichever field changed. The rows are left
// alone: the caller decides whether they need a refill.
void ShellSidebarThreadList::refreshSearch()
{
    const ShellSidebarSearch &search = m_deps.search;
    const bool searching = search.isSearching();
    m_header->setSearching(searching);
    m_searchField->setText(search.searchText());
    m_searchField->setVisible(searching);
    m_status->setVisible(searching);
    m_status->setNoThreadsMatch(search.noThreadsMatch());
    m_status->setStatus(search.summarySearch().phase(), search.summarySearch().fallback());
}

void ShellSidebarThreadList::choose(const QString &threadId)
{
    // As in a list, choosing the row already selected changes nothing.
    const std::optional<ShellSidebarItem> item = ShellSidebarItem::thread(threadId);
    if (m_deps.model.sidebarSelection() == item)
        return;
    // The highlight isn't moved here. It follows when the model reports its selection and
    // refreshSelection() runs.
    m_deps.model.listSelectionChanged(item);
}

void ShellSidebarThreadList::showMenu(const ShellSidebarThreadRowsView &section, const QString &threadId,
    const QPoint &globalPosition)
{
    // The menu is requested by id, not by row number; an id the section doesn't hold gives -1 and
    // no menu.
    const int row = section.rows().rowOf(threadId);
    if (row < 0)
        return;
    // A copy, because the menu stays open after this method returns and the rows may be refilled
    // before an action is chosen. Each action captures its own copy in turn.
    const Thread thread = *section.rows().rowValues(row).thread;
    const bool archived = &section == m_archived;
    ShellSidebarModel &model = m_deps.model;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ShellSidebarThreadMenu"));
    // A new menu is built for each request, and this lets it delete itself on closing instead of
    // piling up under the list.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [menu](const QString &text, std::function<void()> run) {
        QAction *action = menu->addAction(text);
        // With the menu as context object, the connection ends when the menu is deleted.
        connect(action, &QAction::triggered, menu, std::move(run));
        return action;
    };
    // The model checks again when it is chosen: the state may have moved meanwhile.
    add(QStringLiteral("Copy Thread as Markdown"), [&model, thread] {
        model.copyThreadAsMarkdown(thread);
    })->setEnabled(model.canCopyThreadMarkdown(thread));
    if (archived) {
        add(QStringLiteral("Unarchive"), [&model, thread] { model.beginArchiveChange(thread, false); });
    } else {
        add(QStringLiteral("Rename…"), [&model, thread] { model.beginRename(thread); });
        add(QStringLiteral("Archive"), [&model, thread] { model.beginArchiveChange(thread, true); });
        add(QStringLiteral("Delete"), [&model, thread] {
            model.beginDelete(thread);
        })->setProperty("destructive", true);
    }
    // popup() returns at once, unlike exec(), which is why the actions can't refer to this
    // method's locals.
    menu->popup(globalPosition);
}

void ShellSidebarThreadList::presentRename()
{
    // A target set before the first showing isn't lost: the model still holds it, and showEvent()
    // calls this again.
    if (!m_shownOnce)
        return;
    ShellSidebarModel &model = m_deps.model;
    const std::optional<ThreadActionTarget> &shown = model.renamingThread();
    // The lambda keeps its own copy of the target, as shown refers to the model's, which can be
    // cleared or replaced while the sheet is open. The empty target from value_or() goes with an
    // empty key.
    m_rename.present(
        threadListDialogKey(shown),
        [this, &model, target = shown.value_or(ThreadActionTarget{})]() -> QDialog * {
            // A thread without a title opens the sheet with an empty text.
            auto *sheet = new RenameThreadSheet(target.thread.title.value_or(QString()), window());
            connect(sheet, &RenameThreadSheet::renamed, this,
                [&model, target](const QString &title) { model.commitRename(target, title); });
            return sheet;
        },
        [&model] { model.setRenamingThread(std::nullopt); });
}

void ShellSidebarThreadList::presentDelete()
{
    if (!m_shownOnce)
        return;
    ShellSidebarModel &model = m_deps.model;
    const std::optional<ThreadActionTarget> &shown = model.deletingThread();
    // Works as in presentRename(): the confirmation deletes the target copied here, even if the
    // model's own has changed since.
    m_delete.present(
        threadListDialogKey(shown),
        [this, &model, target = shown.value_or(ThreadActionTarget{})]() -> QDialog * {
            return makeDeleteThreadConfirmation(
                model.deleteConfirmationTitle(target.thread), model.deleteConfirmationMessage(),
                [&model, target] { model.commitDelete(target); }, window());
        },
        [&model] { model.setDeletingThread(std::nullopt); });
}

} // namespace quorell
