/*
 * Builds the top of the tasks page once, in the constructor, and from then on only changes texts
 * and visibility. User input goes to the page model, and the model's changed signals lead back to
 * the sync methods, which read the model again instead of keeping copies of its state. The wide
 * tools and the options menu both exist from the start, and syncTools decides which of them shows.
 * Menu items are made again before each opening, so their check marks come from the model at that
 * moment.
 */
#include "ui/tasks/TasksHeader.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/MenuIndicator.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/RadioToolButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace quorell {

namespace {

// The order in which the layouts appear, both as buttons in the switch and as items in the options
// menu.
constexpr std::array<TasksViewLayout, 2> tasksHeaderLayouts{TasksViewLayout::list, TasksViewLayout::board};

// The items and their groups, before the menu is filled again.
void clearTasksHeaderMenu(QMenu &menu)
{
    // Clearing the menu deletes the actions it owns but not their action groups, which are
    // separate children of the menu. Without the second step each opening would leave one more
    // group behind, or two in the options menu.
    menu.clear();
    qDeleteAll(menu.findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
}

// Both optional lines carry their own 12 pixel bottom margin, so a hidden line takes its gap away
// with it and the column needs no spacing of its own between them.
QHBoxLayout *tasksHeaderLine(QWidget *line)
{
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 12);
    row->setSpacing(12);
    return row;
}

} // namespace

// The error and filter lines are made before the labels and buttons that take them as parent. The
// initialisers run in the order of the member declarations in the class, so that order has to keep
// each line ahead of its contents.
TasksHeader::TasksHeader(TasksPageModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_title(plainTextLabel(QString(), appLargeTitleBold(this), StoneColor::text, this))
    , m_errorLine(new QWidget(this))
    , m_errorText(plainTextLabel(QString(), appFootnote(this), StoneColor::error, m_errorLine))
    , m_connect(new PrimaryButton(QStringLiteral("Connect\u2026"), 6, m_errorLine))
    , m_tryAgain(new SecondaryButton(QStringLiteral("Try again"), 6, m_errorLine))
    , m_filterLine(new QWidget(this))
    , m_filterText(plainTextLabel(QString(), appFootnote(this), StoneColor::textTertiary, m_filterLine))
{
    setObjectName(QStringLiteral("tasks-header"));
    m_title->setObjectName(QStringLiteral("tasks-title"));
    m_title->setWordWrap(false);
    markAsAccessibleHeading(*m_title);

    m_errorLine->setObjectName(QStringLiteral("tasks-error"));
    QHBoxLayout *errorRow = tasksHeaderLine(m_errorLine);
    auto *symbol = new QLabel(m_errorLine);
    // The icon is asked for 14 by 14 logical pixels at the widget's pixel ratio, so at a ratio of
    // 2 the pixmap can hold 28 by 28 device pixels and stays sharp.
    symbol->setPixmap(symbolIcon(u"exclamationmark.triangle", stoneColor(StoneColor::error, *this))
                          .pixmap(QSize(14, 14), devicePixelRatioF()));
    errorRow->addWidget(symbol);
    m_errorText->setObjectName(QStringLiteral("tasks-error-text"));
    errorRow->addWidget(m_errorText, 1);
    m_connect->setObjectName(QStringLiteral("tasks-connect"));
    m_connect->setAccessibleDescription(QStringLiteral("Opens the list of AIs to connect"));
    connect(m_connect, &QAbstractButton::clicked, this, [this] { m_model.connectAnAI(); });
    errorRow->addWidget(m_connect);
    m_tryAgain->setObjectName(QStringLiteral("tasks-try-again"));
    connect(m_tryAgain, &QAbstractButton::clicked, this, [this] { m_model.retryLoad(); });
    errorRow->addWidget(m_tryAgain);

    m_filterLine->setObjectName(QStringLiteral("tasks-label-filter"));
    QHBoxLayout *filterRow = tasksHeaderLine(m_filterLine);
    // The text takes the line's room, or a wrapping label shrinks to a word a line.
    filterRow->addWidget(m_filterText, 1);
    auto *showAll = new SecondaryButton(QStringLiteral("Show All"), 6, m_filterLine);
    showAll->setObjectName(QStringLiteral("tasks-label-clear"));
    // An empty optional means no label filter. The line is not hidden here: that follows when the
    // view model reports labelFilter and syncFilter runs.
    connect(showAll, &QAbstractButton::clicked, this, [this] { m_model.filterByLabel(std::nullopt); });
    filterRow->addWidget(showAll);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(16);
    titleRow->addWidget(m_title, 1);
    // makeTools sets the button and menu members that syncTools uses without a null check, so it
    // has to run before the first sync below.
    titleRow->addWidget(makeTools(), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 8);
    column->setSpacing(0);
    column->addLayout(titleRow);
    column->addSpacing(8);
    column->addWidget(m_errorLine);
    column->addWidget(m_filterLine);

    // The signals report only later changes, so the first values have to be read once here.
    syncTitle();
    syncError();
    syncFilter();
    syncTools();
    connect(&m_model, &TasksPageModel::changed, this, [this](TasksPageModel::Field field) {
        using F = TasksPageModel::Field;
        switch (field) {
        // The size class bears on both the title and the choice of tools, while the fields below
        // touch the tools alone.
        case F::sizeClass:
            syncTitle();
            syncTools();
            break;
        case F::viewWidth:
        case F::layout:
        case F::sort:
            syncTools();
            break;
        default:
            break;
        }
    });
    connect(&m_model.viewModel(), &TasksViewModel::changed, this, [this](TasksViewModel::Field field) {
        using F = TasksViewModel::Field;
        // syncError also asks the model which button goes with the error, so it runs again when
        // hasLoaded changes, even if the message stays the same.
        if (field == F::errorMessage || field == F::hasLoaded)
            syncError();
        else if (field == F::labelFilter)
            syncFilter();
    });
}

// Makes the tools from the leading side on: sort button, layout switch, options button, refresh.
// The sort button and the switch stand in for the options button and the other way round; the
// refresh button is left out of that exchange and stays in both arrangements.
QWidget *TasksHeader::makeTools()
{
    auto *tools = new QWidget(this);
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_sort = new QToolButton(tools);
    m_sort->setObjectName(QStringLiteral("tasks-sort"));
    m_sort->setAccessibleName(QStringLiteral("Sort tasks"));
    opensMenuOnPress(*m_sort);
    m_sort->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sort->setAutoRaise(true);
    // The icon is drawn in one colour of one scheme, so the callback makes a new icon for the
    // scheme it is handed.
    followColorScheme(*m_sort, [sort = m_sort](ColorScheme scheme) {
        sort->setIcon(symbolIcon(u"arrow.up.arrow.down", stoneColor(StoneColor::text, scheme)));
    });
    hideMenuIndicator(*m_sort);
    m_sortMenu = new QMenu(m_sort);
    m_sortMenu->setObjectName(QStringLiteral("tasks-sort-menu"));
    // fillSortItems only appends, so the old items have to go first or every opening would list
    // the orders once more.
    connect(m_sortMenu, &QMenu::aboutToShow, this, [this] {
        clearTasksHeaderMenu(*m_sortMenu);
        fillSortItems(*m_sortMenu);
    });
    // Filled once now as well, so that sortMenu() hands out a menu with items even before its
    // first opening.
    fillSortItems(*m_sortMenu);
    m_sort->setMenu(m_sortMenu);
    row->addWidget(m_sort);

    // Without the switch m_layoutSwitch, m_list and m_board stay null, which is why syncTools
    // tests m_layoutSwitch before it touches the other two.
    if (!m_model.isOnMe())
        row->addWidget(makeLayoutSwitch());

    m_options = new QToolButton(tools);
    m_options->setObjectName(QStringLiteral("tasks-options"));
    m_options->setText(m_model.optionsMenuTitle());
    m_options->setAccessibleName(m_model.optionsMenuTitle());
    opensMenuOnPress(*m_options);
    m_options->setAutoRaise(true);
    followColorScheme(*m_options, [options = m_options](ColorScheme scheme) {
        options->setIcon(symbolIcon(u"ellipsis.circle", stoneColor(StoneColor::text, scheme)));
    });
    hideMenuIndicator(*m_options);
    m_optionsMenu = new QMenu(m_options);
    m_optionsMenu->setObjectName(QStringLiteral("tasks-options-menu"));
    // fillOptionsMenu clears the menu itself, so unlike the sort menu this one needs no separate
    // clearing step.
    connect(m_optionsMenu, &QMenu::aboutToShow, this, [this] { fillOptionsMenu(); });
    fillOptionsMenu();
    m_options->setMenu(m_optionsMenu);
    row->addWidget(m_options);

    // Pull to refresh, as a button.
    auto *refresh = new QToolButton(tools);
    refresh->setObjectName(QStringLiteral("tasks-refresh"));
    refresh->setText(QStringLiteral("Refresh"));
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    followColorScheme(*refresh, [refresh](ColorScheme scheme) {
        refresh->setIcon(symbolIcon(u"arrow.clockwise", stoneColor(StoneColor::text, scheme)));
    });
    connect(refresh, &QAbstractButton::clicked, this, [this] { m_model.refresh(); });
    row->addWidget(refresh);
    return tools;
}

// Makes the switch and sets m_layoutSwitch, m_list and m_board together. The header is only its
// first parent: adding it to the row in makeTools moves it under the tools widget.
QWidget *TasksHeader::makeLayoutSwitch()
{
    m_layoutSwitch = new QWidget(this);
    m_layoutSwitch->setObjectName(QStringLiteral("tasks-layout"));
    m_layoutSwitch->setAccessibleName(QStringLiteral("View"));
    auto *row = new QHBoxLayout(m_layoutSwitch);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const TasksViewLayout layout : tasksHeaderLayouts) {
        auto *button = new QToolButton(m_layoutSwitch);
        // One of two, read as such before its first text makes its interface.
        readAsRadioButton(*button);
        const QString title = layoutTitle(layout);
        // The name comes from the title in lower case, so a title "Board" gives
        // "tasks-layout-board"; changing the title changes the object name too.
        button->setObjectName(QStringLiteral("tasks-layout-") + title.toLower());
        button->setText(title);
        button->setAccessibleName(title);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        followColorScheme(*button, [button, layout](ColorScheme scheme) {
            button->setIcon(symbolIcon(layout == TasksViewLayout::list ? u"list.bullet" : u"rectangle.split.3x1",
                stoneColor(StoneColor::text, scheme)));
        });
        button->setCheckable(true);
        // One of two; toggled, so that a screen reader's Toggle action
        // chooses as a click does.
        button->setAutoExclusive(true);
        button->setAutoRaise(true);
        button->setFont(appSubheadline(this));
        // One choice toggles both buttons. Pressing Board while List is checked sends true from
        // Board and false from List, and only the true one may set the layout.
        connect(button, &QAbstractButton::toggled, this, [this, layout](bool chosen) {
            if (!chosen)
                return;
            m_model.setLayout(layout);
            // Reads the layout back from the model, so the switch ends on what the model holds
            // even if setLayout leads to no changed signal.
            syncTools();
        });
        row->addWidget(button);
        (layout == TasksViewLayout::list ? m_list : m_board) = button;
    }
    return m_layoutSwitch;
}

// Appends the sort orders to either menu. The group is a child of the menu, where
// clearTasksHeaderMenu looks for it, and it is exclusive by default, so one order at most is
// checked.
void TasksHeader::fillSortItems(QMenu &menu)
{
    const TaskSort current = m_model.sort();
    auto *group = new QActionGroup(&menu);
    for (const TaskSort sort : taskSorts) {
        QAction *item = menu.addAction(sortTitle(sort));
        item->setCheckable(true);
        item->setChecked(sort == current);
        item->setActionGroup(group);
        // triggered comes from the user's choice and not from setChecked, so filling the menu
        // never writes a sort back to the model.
        connect(item, &QAction::triggered, this, [this, sort] { m_model.setSort(sort); });
    }
}

void TasksHeader::fillOptionsMenu()
{
    clearTasksHeaderMenu(*m_optionsMenu);
    m_optionsMenu->addSection(QStringLiteral("Sort"));
    fillSortItems(*m_optionsMenu);
    // The same condition leaves out the layout switch in makeTools, so neither arrangement offers
    // a layout on such a page.
    if (m_model.isOnMe())
        return;
    m_optionsMenu->addSection(QStringLiteral("View"));
    // A second group keeps the two choices apart; in a shared one, checking a layout would uncheck
    // the sort order.
    auto *group = new QActionGroup(m_optionsMenu);
    for (const TasksViewLayout layout : tasksHeaderLayouts) {
        QAction *item = m_optionsMenu->addAction(layoutTitle(layout));
        item->setCheckable(true);
        item->setChecked(layout == m_model.layout());
        item->setActionGroup(group);
        connect(item, &QAction::triggered, this, [this, layout] { m_model.setLayout(layout); });
    }
}

// A missing title hides the label, so it takes no room in the row, instead of leaving an empty
// label there.
void TasksHeader::syncTitle()
{
    const std::optional<QString> title = m_model.title();
    m_title->setText(title.value_or(QString()));
    m_title->setVisible(title.has_value());
}

void TasksHeader::syncError()
{
    const std::optional<QString> &message = m_model.viewModel().errorMessage();
    m_errorLine->setVisible(message.has_value());
    m_errorText->setText(message.value_or(QString()));
    // The action has a single value, so at most one of the two buttons shows; for a value other
    // than these two both are hidden and the text stands alone.
    const TasksPageModel::ErrorAction action = m_model.errorAction();
    m_connect->setVisible(action == TasksPageModel::ErrorAction::connect);
    m_tryAgain->setVisible(action == TasksPageModel::ErrorAction::tryAgain);
}

void TasksHeader::syncFilter()
{
    const std::optional<QString> text = m_model.labelFilterText();
    m_filterLine->setVisible(text.has_value());
    m_filterText->setText(text.value_or(QString()));
}

// Brings the tools in line with the model. With usesOptionsMenu true, the sort button and the
// switch are hidden and the options button shows; with false it is the reverse. Hidden tools are
// updated too, so they are right when they come back.
void TasksHeader::syncTools()
{
    const bool options = m_model.usesOptionsMenu();
    const QString sort = sortTitle(m_model.sort());
    m_sort->setText(QStringLiteral("Sort: ") + sort);
    m_sort->setAccessibleDescription(sort);
    m_sort->setVisible(!options);
    if (m_layoutSwitch) {
        m_layoutSwitch->setVisible(!options);
        // One of the two, checked, unchecks the other.
        QToolButton *chosen = m_model.layout() == TasksViewLayout::list ? m_list : m_board;
        // Without the blocker, checking the button would send toggled, whose handler sets the
        // layout and calls this method again. The other button is not blocked, but it only sends
        // false, which the handler ignores.
        const QSignalBlocker quiet(chosen);
        chosen->setChecked(true);
    }
    m_options->setVisible(options);
}

} // namespace quorell
