/*
 * Fills the four lists of the Claude tools page: folders, threads, hosts and standing permissions.
 * shownLists() takes a snapshot of what the model holds, and rebuildLists() passes it to the four
 * fill methods, each of which empties its container and builds its rows from nothing. A click goes
 * to the page model, and its result shows when a later snapshot differs from the last one. Keys in
 * the snapshot's busy list decide which controls are disabled meanwhile.
 */
#include "ui/claude/WyrleClaudeToolsView.h"

#include "ui/assets/AssetMonospacedFont.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/claude/ClaudeToolsPageTexts.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int claudeToolsRowHeight = 44;

void clearClaudeToolsList(QWidget &list)
{
    // Dropped later: the click that changed the list may come from one of them.
    for (QWidget *row : list.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop, so the old rows are hidden now; otherwise they would
        // stay on screen beside the new ones.
        row->hide();
        row->deleteLater();
    }
    // Deleting a layout leaves its widgets alone, and a widget accepts a new layout only after the
    // old one is gone.
    delete list.layout();
    auto *layout = new QVBoxLayout(&list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Puts a line before each row but the first, judged by the layout's count, so the list must have
// been cleared before its first row is added. Three rows make five items: row, line, row, line,
// row.
void addClaudeToolsListRow(QWidget &list, QWidget *row)
{
    if (list.layout()->count() > 0)
        list.layout()->addWidget(new StoneHairline(&list));
    row->setMinimumHeight(claudeToolsRowHeight);
    list.layout()->addWidget(row);
}

// A row of a label (and a second line) with a button at its end.
QPushButton *claudeToolsButtonRow(QWidget &list, QWidget *leading, const QString &button, const QString &name)
{
    auto *row = new QWidget(&list);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    leading->setParent(row);
    layout->addWidget(leading, 1, Qt::AlignVCenter);
    auto *action = new SecondaryButton(button, 6, row);
    // Many rows carry the same button text, so the accessible name says what this one acts on.
    action->setAccessibleName(name);
    layout->addWidget(action, 0, Qt::AlignVCenter);
    addClaudeToolsListRow(list, row);
    return action;
}

QWidget *claudeToolsLines(QWidget &list, QLabel *first, const std::optional<QString> &second)
{
    auto *lines = new QWidget(&list);
    auto *layout = new QVBoxLayout(lines);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // `first` may come without a parent, as fillThreads() and fillAlways() pass it; from here on
    // the lines widget owns it.
    first->setParent(lines);
    layout->addWidget(first);
    if (second)
        layout->addWidget(screenLabel(*second, appFootnote(&list), StoneColor::textSecondary, Qt::AlignLeft, lines));
    return lines;
}

} // namespace

// Needs a loaded allowance, which it dereferences unchecked; refresh() returns before this call
// while there is none.
WyrleClaudeToolsView::ShownLists WyrleClaudeToolsView::shownLists() const
{
    const ClaudeToolsModel &tools = m_model->tools();
    ShownLists lists;
    const ClaudeToolsAllowance &allowance = *tools.allowance();
    const bool listed = tools.macFolders().state == ClaudeToolsModel::MacFolders::State::listed;
    // nullopt tells rows() that the computer's folders aren't listed, as distinct from a listing
    // that found none.
    lists.folders =
        ClaudeFolderRows::rows(listed ? std::optional(tools.macFolders().folders) : std::nullopt, allowance.folders);
    // With Don't Ask off the threads are left out, so changes among them cause no rebuild.
    if (allowance.dontAsk) {
        lists.threads = tools.threads();
        lists.threadsFailed = tools.threadsLoadFailed();
    }
    lists.hosts = allowance.networkHosts;
    // alwaysFolders runs parallel to always, one entry for each permission, with an empty string
    // where there is no folder name. fillAlways() reads both by the same index.
    lists.always = tools.always();
    for (const ClaudeStandingPermission &permission : lists.always)
        lists.alwaysFolders.append(tools.folderName(permission).value_or(QString()));
    lists.alwaysFailed = tools.alwaysLoadFailed();
    lists.busy = QStringList(tools.changing().cbegin(), tools.changing().cend());
    // Sorted so that the same keys in another order compare equal in refresh() and cause no
    // rebuild: "thread:7", "allowance" becomes "allowance", "thread:7".
    std::sort(lists.busy.begin(), lists.busy.end());
    return lists;
}

void WyrleClaudeToolsView::rebuildLists(const ShownLists &lists)
{
    fillFolders(lists);
    fillThreads(lists);
    fillHosts(lists);
    fillAlways(lists);
}

void WyrleClaudeToolsView::fillFolders(const ShownLists &lists)
{
    clearClaudeToolsList(*m_folderRows);
    // One key covers the whole allowance, so while any part of it changes all the folder boxes are
    // locked, and the host buttons with them.
    const bool changing = lists.busy.contains(QStringLiteral("allowance"));
    for (const ClaudeFolderRows::Row &row : lists.folders) {
        auto *toggle = new QCheckBox(row.folder.name, m_folderRows);
        toggle->setObjectName(QStringLiteral("ClaudeToolsFolder"));
        toggle->setAccessibleName(row.folder.name);
        followColorScheme(*toggle, [toggle](ColorScheme scheme) {
            toggle->setIcon(symbolIcon(u"folder", stoneColor(StoneColor::textSecondary, scheme)));
        });
        // Only the box and its label take a click, so the row is no wider.
        toggle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        toggle->setChecked(row.allowed);
        toggle->setEnabled(!changing);
        const ClaudeFolder folder = row.folder;
        connect(toggle, &QCheckBox::clicked, m_model, [this, toggle, folder](bool on) {
            // Off waits for the confirmation, on until the change is made.
            const QSignalBlocker blocker(toggle);
            // Qt has already flipped the box when clicked arrives. For a folder that is off, `on`
            // is true: the box goes back to unchecked, the model is asked to switch it on, and a
            // later rebuild checks the new box from row.allowed. The blocker still touches the box
            // after switchFolder() returns, so a rebuild during that call must not delete it at
            // once; deleteLater() in clearClaudeToolsList() sees to that.
            toggle->setChecked(!on);
            m_model->switchFolder(folder, on);
        });
        addClaudeToolsListRow(*m_folderRows, toggle);
    }
    m_folderRows->setVisible(!lists.folders.isEmpty());
}

// A failed load gives a single retry row, otherwise each thread gets a row with Turn Off; with
// neither, the container is hidden.
void WyrleClaudeToolsView::fillThreads(const ShownLists &lists)
{
    clearClaudeToolsList(*m_threadRows);
    if (lists.threadsFailed) {
        auto *text = screenLabel(QString::fromUtf8("Couldn’t load."), appBody(m_threadRows), StoneColor::text,
            Qt::AlignLeft, m_threadRows);
        QPushButton *retry = claudeToolsButtonRow(*m_threadRows, text, QStringLiteral("Try Again"),
            QString::fromUtf8("Try Again, threads with Don’t Ask on"));
        connect(retry, &QPushButton::clicked, m_model, &WyrleClaudeToolsPageModel::retryThreads);
    } else {
        for (const ClaudeDontAskThread &thread : lists.threads) {
            const QString title = claudetoolstexts::threadTitle(thread);
            auto *leading = new QWidget(m_threadRows);
            auto *layout = new QHBoxLayout(leading);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(12);
            auto *bolt = new QLabel(leading);
            followColorScheme(*bolt, [bolt](ColorScheme scheme) {
                bolt->setPixmap(symbolIcon(u"bolt", stoneColor(StoneColor::error, scheme)).pixmap(16, 16));
            });
            hideFromAccessibility(*bolt);
            layout->addWidget(bolt, 0, Qt::AlignVCenter);
            // The layout moves the lines out of the list container into `leading`, so the finished
            // row is one direct child for the next clearing to find.
            layout->addWidget(claudeToolsLines(*m_threadRows,
                                  screenLabel(title, appBody(m_threadRows), StoneColor::error, Qt::AlignLeft),
                                  claudetoolstexts::threadLine(thread)),
                1);
            QPushButton *turnOff = claudeToolsButtonRow(*m_threadRows, leading, QStringLiteral("Turn Off"),
                QString::fromUtf8("Turn off Don’t Ask in ") + title);
            // The key holds the thread's id, so turning off one thread locks just its own button.
            turnOff->setEnabled(!lists.busy.contains(QStringLiteral("thread:") + thread.threadId));
            connect(turnOff, &QPushButton::clicked, m_model, [this, thread] { m_model->turnOffDontAsk(thread); });
        }
    }
    m_threadRows->setVisible(lists.threadsFailed || !lists.threads.isEmpty());
}

void WyrleClaudeToolsView::fillHosts(const ShownLists &lists)
{
    clearClaudeToolsList(*m_hostRows);
    const bool changing = lists.busy.contains(QStringLiteral("allowance"));
    for (const QString &host : lists.hosts) {
        auto *label = screenLabel(host, appBody(m_hostRows), StoneColor::text, Qt::AlignLeft, m_hostRows);
        QPushButton *remove =
            claudeToolsButtonRow(*m_hostRows, label, QStringLiteral("Remove"), QStringLiteral("Remove ") + host);
        remove->setEnabled(!changing);
        connect(remove, &QPushButton::clicked, m_model, [this, host] { m_model->removeHost(host); });
    }
    m_hostRows->setVisible(!lists.hosts.isEmpty());
}

void WyrleClaudeToolsView::fillAlways(const ShownLists &lists)
{
    clearClaudeToolsList(*m_alwaysRows);
    if (lists.alwaysFailed) {
        auto *text = screenLabel(QString::fromUtf8("Couldn’t load."), appBody(m_alwaysRows), StoneColor::text,
            Qt::AlignLeft, m_alwaysRows);
        QPushButton *retry = claudeToolsButtonRow(*m_alwaysRows, text, QStringLiteral("Try Again"),
            QStringLiteral("Try Again, Always Allowed"));
        connect(retry, &QPushButton::clicked, m_model, &WyrleClaudeToolsPageModel::retryAlways);
    } else {
        for (qsizetype i = 0; i < lists.always.size(); ++i) {
            const ClaudeStandingPermission &permission = lists.always.at(i);
            const QString label = claudetoolstexts::approvalLabel(permission);
            // Turns the empty string back into "no folder": "App" gives a second line "in App", an
            // empty entry gives none.
            const std::optional<QString> folder =
                lists.alwaysFolders.at(i).isEmpty() ? std::nullopt : std::optional(lists.alwaysFolders.at(i));
            auto *first = screenLabel(label,
                claudetoolstexts::approvalShowsCommand(permission) ? assetMonospacedFootnote() : appBody(m_alwaysRows),
                StoneColor::text, Qt::AlignLeft);
            QWidget *lines = claudeToolsLines(*m_alwaysRows, first,
                folder ? std::optional(QStringLiteral("in ") + *folder) : std::nullopt);
            QPushButton *remove = claudeToolsButtonRow(*m_alwaysRows, lines, QStringLiteral("Remove"),
                claudetoolstexts::approvalRemoveName(label, folder));
            remove->setEnabled(!lists.busy.contains(QStringLiteral("always:") + permission.id));
            connect(remove, &QPushButton::clicked, m_model, [this, permission] { m_model->removeAlways(permission); });
        }
    }
    // The failure counts too, since the retry row must show even when there are no permissions.
    m_alwaysRows->setVisible(lists.alwaysFailed || !lists.always.isEmpty());
}

} // namespace quorell
