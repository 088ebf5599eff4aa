/*
 * Keeps one screen at a time in the shell's content column, in step with the content model. Each
 * change arrives with the field that changed: a rename, delete or share target goes to its dialog
 * presenter, and other fields go to refresh(). That rebuilds the screen and toolbar items only
 * when the choice's identity or kind differs, then publishes the thread's commands on whatever
 * screen stands. The dialogs hand their outcome back to the model, which remains the owner of the
 * state.
 */
#include "ui/shell/ShellContentView.h"

#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/design/Typography.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/DeleteThreadConfirmation.h"
#include "ui/shell/RenameThreadSheet.h"
#include "ui/shell/ShellCommandKeys.h"
#include "ui/shell/ThreadActionsMenu.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellPaneChoice.h"
#include "viewmodels/shell/ThreadActionTarget.h"
#include "viewmodels/shell/ThreadCommandActions.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

const QString unavailableText = QStringLiteral("This wyrle is no longer available.");

// The thread and wyrle of a thread pane now on screen, if one is.
std::optional<std::pair<Thread, Wyrle>> shownThread(const ShellPaneChoice &choice)
{
    // Both records are checked along with the kind because they are dereferenced below; a thread
    // pane that lacks either one counts as showing no thread.
    if (choice.kind != ShellPaneChoice::Kind::thread || !choice.thread || !choice.wyrle)
        return std::nullopt;
    return std::pair(*choice.thread, *choice.wyrle);
}

} // namespace

ShellContentView::ShellContentView(ShellContentModel &model, ShellPaneFactory factory, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_factory(std::move(factory))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ShellContentView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // With this view as the context object, the connection ends with the view. The dialog fields
    // return early, so opening or dismissing a sheet does not by itself refresh the pane.
    connect(&model, &ShellContentModel::changed, this, [this](ShellContentModel::Field field) {
        switch (field) {
        case ShellContentModel::Field::renamingThread:
            return presentRename();
        case ShellContentModel::Field::deletingThread:
            return presentDelete();
        case ShellContentModel::Field::sharingThread:
            return presentShare();
        default:
            return refresh();
        }
    });
    // m_kind starts empty and so differs from any kind, which makes this first call build the pane
    // whatever its identity is.
    refresh();
}

ShellContentView::~ShellContentView()
{
    // The toolbar may have taken these items under another parent, so the view's own child cleanup
    // cannot be relied on, and a thread button's callbacks capture this view. The QPointer is null
    // for an item that is already gone, and deleting null does nothing.
    for (const QPointer<QWidget> &item : std::as_const(m_toolbarItems))
        delete item;
}

void ShellContentView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

void ShellContentView::refresh()
{
    const ShellPaneChoice choice = m_model.choice();
    const int kind = static_cast<int>(choice.kind);
    // The kind is compared too, so a pane that changes kind under the same identity is still
    // rebuilt, for example when an open place becomes unavailable.
    if (choice.identity != m_identity || kind != m_kind) {
        // Both are stored before rebuild(), so a nested refresh() for the same choice, say from a
        // receiver of toolbarItemsChanged, does not build the pane twice.
        m_identity = choice.identity;
        m_kind = kind;
        rebuild(choice);
    }
    // Runs on each refresh, not just after a rebuild: a thread can be renamed or archived while
    // its identity, and so its screen, stays.
    publishThreadValues(choice);
}

void ShellContentView::rebuild(const ShellPaneChoice &choice)
{
    // m_screen is a QPointer and turns null by itself when the screen is deleted. m_notice is a
    // plain pointer and has to be reset by hand, or the next rebuild would delete it again.
    delete m_screen;
    delete m_notice;
    m_notice = nullptr;

    if (const ShellPaneFactory::Make *make = m_factory.makerFor(choice)) {
        // None while nobody is signed in: the column shows its background.
        m_screen = (*make)(choice, m_model, this);
        if (m_screen) {
            m_layout->addWidget(m_screen);
            // At once, not when the layout next runs, so it is there to grab and focus.
            m_screen->show();
        }
    } else if (choice.kind == ShellPaneChoice::Kind::unavailable) {
        m_notice = new QLabel(unavailableText, this);
        m_notice->setObjectName(QStringLiteral("unavailable-notice"));
        m_notice->setTextFormat(Qt::PlainText);
        m_notice->setFont(appBody(this));
        m_notice->setAlignment(Qt::AlignCenter);
        m_notice->setWordWrap(true);
        m_notice->setContentsMargins(24, 24, 24, 24);
        setStoneRole(*m_notice, QPalette::WindowText, StoneColor::textTertiary);
        m_layout->addWidget(m_notice);
        m_notice->show();
    }
    // Made for each new pane, also for one with no screen or no items, so the previous pane's
    // buttons do not linger.
    setToolbarItems(makeToolbarItems(choice));
}

void ShellContentView::publishThreadValues(const ShellPaneChoice &choice)
{
    const std::optional<std::pair<Thread, Wyrle>> shown = shownThread(choice);
    // The screen can be missing even for a thread, since a maker may return null; there is then no
    // widget to publish on.
    if (!shown || !m_screen)
        return;
    const Thread &thread = shown->first;
    const Wyrle &wyrle = shown->second;
    publishFocusedValue<ThreadCommandActionsKey>(*m_screen, m_model.threadCommandActions(thread, wyrle));
    // Stays empty when the thread cannot be copied. It is published in that case too, so the
    // screen's value follows a change from copyable to not copyable.
    std::optional<std::function<void()>> copy;
    if (m_model.canCopyMarkdown(thread, wyrle)) {
        // The function leaves this view through the focused value, so it holds the model weakly
        // and the two records by copy. Called after the model is gone, it does nothing.
        const QPointer<ShellContentModel> model(&m_model);
        copy = [model, thread, wyrle] {
            if (model)
                model->copyThreadMarkdown(thread, wyrle, AnalyticsEntryPoint::menuCommand);
        };
    }
    publishFocusedValue<CopyThreadMarkdownKey>(*m_screen, copy);
}

QList<QPointer<QWidget>> ShellContentView::makeToolbarItems(const ShellPaneChoice &choice)
{
    if (shownThread(choice)) {
        ThreadActionsMenuState state;
        // Read at each opening, so the menu follows the thread's record.
        const auto current = [this] { return shownThread(m_model.choice()); };
        state.actions = [this, current] {
            const auto shown = current();
            // If the pane has moved off the thread by the time the menu asks, it gets a record of
            // empty actions, which the menu's items accept and ignore.
            return shown ? m_model.threadCommandActions(shown->first, shown->second) : ThreadCommandActions{};
        };
        state.canCopyMarkdown = [this, current] {
            const auto shown = current();
            return shown && m_model.canCopyMarkdown(shown->first, shown->second);
        };
        state.copyMarkdown = [this, current] {
            if (const auto shown = current())
                m_model.copyThreadMarkdown(shown->first, shown->second, AnalyticsEntryPoint::toolbar);
        };
        return {makeThreadActionsButton(std::move(state), this)};
    }
    if (choice.kind == ShellPaneChoice::Kind::overview && choice.wyrle) {
        QList<QPointer<QWidget>> items;
        items.append(m_factory.wyrleIcon(choice, m_model, this));
        auto *settings = new StoneToolbarButton(QStringLiteral("gearshape"), QStringLiteral("Wyrle Settings"),
            stoneColor(StoneColor::text), this);
        settings->setObjectName(QStringLiteral("wyrle-settings-button"));
        settings->setText(QStringLiteral("Wyrle Settings"));
        settings->setToolTip(QStringLiteral("Wyrle Settings"));
        connect(settings, &QToolButton::clicked, &m_model, &ShellContentModel::openWyrleSettings);
        items.append(settings);
        return items;
    }
    return {};
}

void ShellContentView::setToolbarItems(QList<QPointer<QWidget>> items)
{
    // An item may be what is handling the event that replaces it: a tool
    // button runs its menu's loop inside its press, and an action chosen
    // there (archiving the thread) changes the pane. It leaves the toolbar at
    // once and goes once that loop is over; deleted now, the button would be
    // written to after its menu returns.
    for (const QPointer<QWidget> &item : std::as_const(m_toolbarItems)) {
        if (item) {
            item->hide();
            item->deleteLater();
        }
    }
    m_toolbarItems = std::move(items);
    // Hidden until the window's toolbar takes them.
    for (const QPointer<QWidget> &item : std::as_const(m_toolbarItems))
        item->hide();
    // Sent once the new list is in place, so a receiver that calls toolbarItems() reads the new
    // items; an empty list is announced as well.
    Q_EMIT toolbarItemsChanged();
}

namespace {

// A sheet or confirmation stands for its target's attempt.
std::optional<QString> keyOf(const std::optional<ThreadActionTarget> &target)
{
    // Yields the target's id, or nothing when the model holds no target, which is how present()
    // learns whether a dialog is wanted and for which attempt.
    return target ? std::optional(target->id()) : std::nullopt;
}

} // namespace

void ShellContentView::presentRename()
{
    const std::optional<ThreadActionTarget> &shown = m_model.renamingThread();
    // The target is copied into the builder and on into the commit handler, so the commit names
    // the thread the sheet was opened for even if the model's field has changed since. The default
    // target merely fills the capture when there is none; the key is empty then.
    m_rename.present(
        keyOf(shown),
        [this, target = shown.value_or(ThreadActionTarget{})]() -> QDialog * {
            // A thread without a title starts the sheet with an empty string.
            auto *sheet = new RenameThreadSheet(target.thread.title.value_or(QString()), window());
            connect(sheet, &RenameThreadSheet::renamed, this,
                [this, target](const QString &title) { m_model.commitRename(target, title); });
            return sheet;
        },
        [this] { m_model.dismissRename(); });
}

void ShellContentView::presentDelete()
{
    const std::optional<ThreadActionTarget> &shown = m_model.deletingThread();
    m_delete.present(
        keyOf(shown),
        [this, target = shown.value_or(ThreadActionTarget{})]() -> QDialog * {
            // The title and message are read from the model when the builder runs, while the
            // commit uses the captured target.
            return makeDeleteThreadConfirmation(
                m_model.deleteConfirmationTitle(), m_model.deleteConfirmationMessage(),
                [this, target] { m_model.commitDelete(target); }, window());
        },
        [this] { m_model.dismissDelete(); });
}

void ShellContentView::presentShare()
{
    const std::optional<ThreadActionTarget> &shown = m_model.sharingThread();
    m_share.present(
        keyOf(shown),
        [this, target = shown.value_or(ThreadActionTarget{})]() -> QDialog * {
            // Unlike the other two, the composer is given the model itself and no commit handler
            // from here.
            return m_factory.proposalComposer(target, m_model, window());
        },
        [this] { m_model.dismissShare(); });
}

} // namespace quorell
