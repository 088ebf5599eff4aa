/*
 * Keeps the chats tab's widgets in step with MobileChatsRootModel. User actions call into the
 * model, its change signals lead back to sync or syncSheets, and these read the model's state
 * again and adjust a stack of pages, the header above it and a set of dialogs. The stack has to be
 * synced before the header, which reads the top page. Dialogs are presented only while the view is
 * visible, and their dismissal callbacks tell the model that the request is over.
 */
#include "ui/mobile/MobileChatsRootView.h"

#include "ui/design/FocusRing.h"
#include "ui/mobile/MobileChatsWyrleTitle.h"
#include "ui/mobile/MobileWyrleChatView.h"

#include "ui/design/AccessibleName.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/shell/PresentedDialog.h"
#include "ui/shell/RenameThreadSheet.h"
#include "ui/sidebar/WyrleSwitcherList.h"
#include "viewmodels/mobile/MobileChatsSwitcherModel.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/shell/WindowTitle.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int mobileChatsSwitcherMinHeight = 44;

// Calls back once, when the dialog it watches first comes on screen.
class MobileChatsFirstShow final : public QObject
{
public:
    // The dialog is the parent and so deletes this watcher; whoever creates one needn't keep a
    // pointer to it.
    MobileChatsFirstShow(QDialog &dialog, std::function<void()> shown)
        : QObject(&dialog)
        , m_shown(std::move(shown))
    {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_shown) {
            watched->removeEventFilter(this);
            // m_shown is emptied before the call is made, so another Show event arriving while the
            // callback runs can't start it a second time.
            std::exchange(m_shown, {})();
        }
        // The event is only observed; returning false lets the dialog handle it as usual.
        return false;
    }

private:
    std::function<void()> m_shown;
};

// The switcher's plain button: its two lines are its label; it draws only
// a soft fill while pressed.
class MobileChatsSwitcherButton final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    // Paints no text of its own. The title is a child widget and is drawn on top of the fill.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(stoneColor(StoneColor::hover, *this));
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 8, *this);
    }
};

// Builds a window-modal warning with one button. OK is both the default and the escape button, so
// Return and Escape end the alert the same way as a click.
QDialog *mobileChatsAlert(const QString &objectName, const QString &title, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(objectName);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    // Keeps a title that contains markup characters from being rendered as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(QStringLiteral("Try again."));
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here. m_deps
// must therefore be declared before m_model, which is built from it, and m_switcherButton before
// m_switcherTitle, which becomes its child. The body names and wires the widgets, and the sync at
// its end fills them.
MobileChatsRootView::MobileChatsRootView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_deps(std::move(dependencies))
    , m_model(new MobileChatsRootModel(m_deps.model, this))
    , m_header(new QWidget(this))
    , m_back(new QToolButton(this))
    , m_switcherButton(new MobileChatsSwitcherButton(this))
    , m_switcherTitle(new MobileChatsWyrleTitle(m_switcherButton))
    , m_newThread(new StoneToolbarButton(QStringLiteral("square.and.pencil"), QStringLiteral("New Thread"),
          stoneColor(StoneColor::text), this))
    , m_wyrleSettings(new StoneToolbarButton(QStringLiteral("gearshape"), QStringLiteral("Wyrle Settings"),
          stoneColor(StoneColor::text), this))
    , m_pageTitle(new QLabel(this))
    , m_assetStatus(new QLabel(this))
    , m_search(new QLineEdit(this))
    , m_stack(new QStackedWidget(this))
    , m_switcherSheet(std::make_unique<PresentedDialog>())
    , m_routeSheet(std::make_unique<PresentedDialog>())
    , m_addProviderKeySheet(std::make_unique<PresentedDialog>())
    , m_editProviderKeySheet(std::make_unique<PresentedDialog>())
    , m_agentEditorSheet(std::make_unique<PresentedDialog>())
    , m_renameSheet(std::make_unique<PresentedDialog>())
    , m_proposalSheet(std::make_unique<PresentedDialog>())
    , m_threadActionAlert(std::make_unique<PresentedDialog>())
    , m_deleteAlert(std::make_unique<PresentedDialog>())
    , m_assetAlert(std::make_unique<PresentedDialog>())
{
    setObjectName(QStringLiteral("MobileChatsRootView"));

    // One action serves both the button and the Back key, so syncHeader can enable or disable the
    // two together.
    auto *backAction = new QAction(tr("Back"), this);
    backAction->setShortcut(QKeySequence::Back);
    // The shortcut works while focus is in this view or one of its children, and doesn't fire for
    // the rest of the window.
    backAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(backAction);
    connect(backAction, &QAction::triggered, m_model, &MobileChatsRootModel::popTopPage);
    m_back->setObjectName(QStringLiteral("mobile-chats-back"));
    m_back->setDefaultAction(backAction);
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setAutoRaise(true);
    // The icon has its colour painted in, so each scheme needs an icon of its own.
    followColorScheme(*m_back, [backAction](ColorScheme scheme) {
        backAction->setIcon(symbolIcon(u"chevron.left", stoneColor(StoneColor::text, scheme)));
    });

    auto *refresh = new QAction(tr("Refresh"), this);
    refresh->setObjectName(QStringLiteral("mobile-chats-refresh"));
    refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Refresh has no button in the header; adding the action to the view is what makes its
    // shortcut work.
    addAction(refresh);
    connect(refresh, &QAction::triggered, m_model, &MobileChatsRootModel::refresh);

    // The switcher: the wyrle's icon and name over another wyrle's running activity.
    m_switcherButton->setObjectName(QStringLiteral("wyrle-switcher"));
    m_switcherButton->setCursor(Qt::PointingHandCursor);
    m_switcherButton->setMinimumHeight(mobileChatsSwitcherMinHeight);
    m_switcherButton->setToolTip(QStringLiteral("Switch wyrle"));
    m_switcherButton->setAccessibleDescription(QStringLiteral("Switch wyrle"));
    m_switcherButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *lines = new QVBoxLayout(m_switcherButton);
    lines->setContentsMargins(4, 0, 4, 0);
    lines->addWidget(m_switcherTitle);
    connect(m_switcherButton, &QAbstractButton::clicked, &m_model->switcher(),
        &MobileChatsSwitcherModel::showWyrleSwitcher);

    m_newThread->setObjectName(QStringLiteral("new-thread"));
    m_newThread->setToolTip(QStringLiteral("New Thread"));
    connect(m_newThread, &QToolButton::clicked, m_model, &MobileChatsRootModel::startNewThread);
    m_wyrleSettings->setObjectName(QStringLiteral("wyrle-settings"));
    m_wyrleSettings->setToolTip(QStringLiteral("Wyrle Settings"));
    connect(m_wyrleSettings, &QToolButton::clicked, m_model, &MobileChatsRootModel::openSelectedWyrleSettings);

    m_pageTitle->setObjectName(QStringLiteral("mobile-chats-page-title"));
    m_pageTitle->setTextFormat(Qt::PlainText);
    m_pageTitle->setAlignment(Qt::AlignCenter);
    m_pageTitle->setFont(appHeadline(this));
    m_pageTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_assetStatus->setObjectName(QStringLiteral("mobile-asset-status"));
    // The label's text is set just once. From here on only its visibility changes, in syncSheets.
    m_assetStatus->setText(MobileAssetNavigationModel::progressLabel());
    m_assetStatus->setFont(appCaption(this));
    m_assetStatus->hide();

    m_search->setObjectName(QStringLiteral("mobile-chats-search"));
    m_search->setAccessibleName(QStringLiteral("Search threads"));
    m_search->setPlaceholderText(QStringLiteral("Search threads"));
    m_search->setClearButtonEnabled(true);
    // textEdited reports the user's edits but not setText, so writing the model's text back into
    // the field below doesn't send it to the model again.
    connect(m_search, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_model->viewModel().setThreadSearchText(text); });
    // Escape ends the search, as in the desktop sidebar's field.
    auto *endSearch = new QAction(m_search);
    endSearch->setShortcut(Qt::Key_Escape);
    // Escape is taken only while the field itself has focus; elsewhere in the window it keeps its
    // usual meaning.
    endSearch->setShortcutContext(Qt::WidgetShortcut);
    m_search->addAction(endSearch);
    connect(endSearch, &QAction::triggered, this, [this] {
        m_search->clear();
        // clear() doesn't emit textEdited, so the model has to be told separately that the search
        // is over.
        m_model->viewModel().setThreadSearchText(QString());
    });

    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(8, 4, 8, 4);
    header->setSpacing(6);
    header->addWidget(m_back);
    header->addWidget(m_wyrleSettings);
    // Switcher and page title both stretch, but syncHeader shows the first at the root and the
    // second above it, so they don't compete for the free space.
    header->addWidget(m_switcherButton, 1);
    header->addWidget(m_pageTitle, 1);
    header->addWidget(m_assetStatus);
    header->addWidget(m_newThread);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 6);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    layout->addWidget(m_stack, 1);

    // A change in the root model, the switcher or the sheets model runs the full sync. The other
    // three sources below refresh only the sheets, so a change there that should alter the pages
    // or the header has to be reported by one of these as well.
    connect(m_model, &MobileChatsRootModel::changed, this, [this](MobileChatsRootModel::Field) { sync(); });
    connect(&m_model->switcher(), &MobileChatsSwitcherModel::changed, this,
        [this](MobileChatsSwitcherModel::Field) { sync(); });
    connect(&m_model->sheets(), &MobileChatsSheetsModel::changed, this,
        [this](MobileChatsSheetsModel::Field) { sync(); });
    connect(&m_model->viewModel(), &MobileChatsViewModel::changed, this, [this](MobileChatsViewModel::Field field) {
        // setText would move the cursor to the end. If the user types b between a and c and the
        // model reports abc back, the field already holds that text and the cursor stays where it
        // is.
        if (field == MobileChatsViewModel::Field::threadSearchText
            && m_search->text() != m_model->viewModel().threadSearchText())
            m_search->setText(m_model->viewModel().threadSearchText());
        syncSheets();
    });
    connect(&m_model->viewModel().threadActions(), &MobileChatsThreadActions::changed, this,
        [this](MobileChatsThreadActions::Field) { syncSheets(); });
    connect(&m_model->assetNavigation(), &MobileAssetNavigationModel::changed, this,
        [this](MobileAssetNavigationModel::Field) { syncSheets(); });
    // Puts the first root into the stack. The dialogs wait, because the view isn't visible yet and
    // syncSheets returns early.
    sync();
}

// Defined here because destroying the unique_ptr members needs the complete PresentedDialog type,
// whose header this file includes.
MobileChatsRootView::~MobileChatsRootView() = default;

// This and the three setters below only forward to the model. The view keeps no copy of the values
// and redraws when the model signals a change, not from here.
void MobileChatsRootView::setRunningActivity(QHash<QString, ConversationActivity> activity)
{
    m_model->setRunningActivity(std::move(activity));
}
void MobileChatsRootView::setSelected(bool selected)
{
    m_model->setSelected(selected);
}
void MobileChatsRootView::setRootTaps(int taps)
{
    m_model->setRootTaps(taps);
}
void MobileChatsRootView::setTabBarSelections(int selections)
{
    m_model->setTabBarSelections(selections);
}

// The constructor's sync has already put a root in the stack, so there is a current page from then
// on, be it the root or the last page pushed.
QWidget *MobileChatsRootView::topPage() const
{
    return m_stack->currentWidget();
}

void MobileChatsRootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Counterpart of the cancel in hideEvent, which stops the search but leaves the text in the
    // field.
    m_model->viewModel().resumeThreadSearchIfIdle();
    m_model->shown();
    // Presents what was requested while the view was hidden, when syncSheets returned without
    // doing anything. The view already counts as visible inside its show event.
    syncSheets();
}

void MobileChatsRootView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->viewModel().threadSearch().cancel();
    m_model->hidden();
}

// The order matters: syncHeader takes its titles and its root check from m_pages, which syncStack
// has just brought up to date.
void MobileChatsRootView::sync()
{
    syncStack();
    syncHeader();
    syncSheets();
}

// Compares identities so that only what changed is rebuilt. Pages that stay keep their widgets,
// and with them whatever state those hold, such as a scroll position.
void MobileChatsRootView::syncStack()
{
    if (const QString identity = m_model->rootIdentity(); !m_root || identity != m_rootIdentity) {
        QWidget *root = makeRoot();
        // The new root goes in at index 0 before the old one comes out, so the stack is never
        // empty in between and the root stays beneath the pages.
        m_stack->insertWidget(0, root);
        if (m_root) {
            m_stack->removeWidget(m_root);
            m_root->hide();
            // Deletion is deferred because the change may have been set off by a widget inside
            // this very page, whose handler is then still running.
            m_root->deleteLater();
        }
        m_root = root;
        m_rootIdentity = identity;
    }

    const QList<MobileChatsStackPage> pages = m_model->stackPages();
    // Counts the leading pages that are the same in both lists. With A, B, C on screen and A, B,
    // D, E in the model, kept is 2: C is dropped, D and E are built. Going from A, B, C to A, C
    // gives 1, so C is built anew although it was there before.
    qsizetype kept = 0;
    while (kept < pages.size() && kept < m_pageIdentities.size() && pages[kept].identity() == m_pageIdentities[kept])
        ++kept;
    // Pages above the first that changed go; the new ones are built in order.
    while (m_pages.size() > kept) {
        QWidget *gone = m_pages.takeLast();
        // m_pageIdentities runs parallel to m_pages; the two must grow and shrink together, or the
        // comparison above would pair a page with another's identity.
        m_pageIdentities.removeLast();
        m_stack->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    for (qsizetype index = kept; index < pages.size(); ++index) {
        QWidget *page = destination(pages[index]);
        m_stack->addWidget(page);
        m_pages.append(page);
        // A page titled later (a thread named) retitles the header and window.
        connect(page, &QWidget::windowTitleChanged, this, &MobileChatsRootView::syncHeader);
        m_pageIdentities.append(pages[index].identity());
    }
    // Runs on every sync, even when no page changed; setting the widget that is already current
    // has no effect.
    m_stack->setCurrentWidget(m_pages.isEmpty() ? m_root : m_pages.last());
}

void MobileChatsRootView::syncHeader()
{
    const bool atRoot = m_pages.isEmpty();
    // A conversation's bar is its header, with Back in it: one row, not two.
    const auto *conversation = atRoot ? nullptr : qobject_cast<const MobileWyrleChatView *>(m_pages.last());
    // A chat view without a bar of its own still gets this header, so Back stays within reach.
    m_header->setVisible(!conversation || !conversation->bar());
    m_back->setVisible(!atRoot);
    // Visibility and enabling are separate: above the root the button shows even while the model
    // doesn't allow going back. Disabling the action also turns off its shortcut.
    m_back->defaultAction()->setEnabled(m_model->canGoBack());
    m_pageTitle->setVisible(!atRoot);
    m_pageTitle->setText(atRoot ? QString() : m_pages.last()->windowTitle());
    // What the window is titled while the tab shows (MobileRootView titles it).
    const std::optional<Wyrle> wyrle = m_model->viewModel().selectedWyrle();
    // At the root no page title is passed, only the wyrle's name. Without a selected wyrle the
    // window title is empty, whatever page is on top.
    setWindowTitle(wyrle
            ? wyrleWindowTitle(wyrle->name, atRoot ? std::nullopt : std::optional(m_pages.last()->windowTitle()))
            : QString());
    m_switcherButton->setVisible(atRoot);
    m_newThread->setVisible(atRoot);
    m_wyrleSettings->setVisible(atRoot && m_model->showsWyrleSettingsButton());
    // Searching needs a wyrle to search in, so the field stays hidden at the root until one is
    // selected.
    m_search->setVisible(atRoot && m_model->viewModel().selectedWyrle().has_value());

    const MobileChatsSwitcherModel &switcher = m_model->switcher();
    m_switcherTitle->setTitle(m_model->viewModel().selectedWyrle(), switcher.otherWyrleActivity());
    setAccessibleNameWhenChanged(*m_switcherButton, switcher.switcherAccessibilityLabel());
    m_switcherButton->setProperty("accessibleValue", switcher.switcherAccessibilityValue());
}

// Brings each dialog in line with the model. A present call gets a key that names the request, or
// nullopt when there is none, a function that builds the dialog, and a callback for its dismissal.
// The callback reports the dismissal to the model, which owns the request; the view keeps no flag
// of its own for what is open.
void MobileChatsRootView::syncSheets()
{
    // A request made while the tab is off screen is presented when it shows.
    if (!isVisible())
        return;
    MobileChatsRootModel &model = *m_model;
    MobileChatsViewModel &chats = model.viewModel();
    const QPointer<MobileChatsRootModel> guard(m_model);
    // Wraps a callback so that it does nothing once the model is gone. The wrapper holds its own
    // copy of the guarded pointer and doesn't capture the view.
    const auto whenAlive = [guard](auto call) {
        return [guard, call] {
            if (guard)
                call(*guard);
        };
    };

    // There is a single switcher, so a fixed key is enough. What the user chose in it is followed
    // up from the dismissal callback, not from the click inside the sheet.
    m_switcherSheet->present(
        model.switcher().showSwitcher() ? std::optional(QStringLiteral("switcher")) : std::nullopt,
        [this] { return makeSwitcherSheet(); },
        whenAlive([](MobileChatsRootModel &m) { m.switcher().runSwitcherFollowUp(); }));

    presentMade(*m_routeSheet,
        chats.navigation().sheetRoute() ? std::optional(QStringLiteral("createWyrle")) : std::nullopt,
        m_deps.pages.createWyrle, whenAlive([](MobileChatsRootModel &m) { m.sheets().dismissCreateWyrle(); }),
        whenAlive([](MobileChatsRootModel &m) { m.sheets().createWyrleSheetShown(); }));

    const auto &addRequest = model.sheets().addProviderKeyRequest();
    // The request's own id is the key, so a second request is told apart from the first even
    // though both use the same sheet. Dismissal reports false to the model.
    presentMade(*m_addProviderKeySheet, addRequest ? std::optional(addRequest->id.toString()) : std::nullopt,
        m_deps.pages.addProviderKey,
        whenAlive([](MobileChatsRootModel &m) { m.sheets().finishAddProviderKey(false); }));

    const auto &account = model.sheets().editProviderKeyAccount();
    // Keyed by account: moving from one account to another changes the key.
    presentMade(*m_editProviderKeySheet, account ? std::optional(account->id) : std::nullopt,
        m_deps.pages.editProviderKey, whenAlive([](MobileChatsRootModel &m) { m.sheets().finishEditProviderKey(); }));

    const auto &agent = model.sheets().editAgentRequest();
    presentMade(*m_agentEditorSheet, agent ? std::optional(agent->id()) : std::nullopt, m_deps.pages.agentEditor,
        whenAlive([](MobileChatsRootModel &m) { m.sheets().dismissAgentEditor(); }),
        whenAlive([](MobileChatsRootModel &m) { m.sheets().agentEditorShown(); }));

    const auto &rename = model.sheets().threadToRename();
    m_renameSheet->present(
        rename ? std::optional(rename->id()) : std::nullopt,
        [this]() -> QDialog * {
            // The target is read again when the sheet is built, because rename above is a
            // reference into the model. If the request has been withdrawn by then, no sheet is
            // made.
            const std::optional<ThreadActionTarget> target = m_model->sheets().threadToRename();
            if (!target)
                return nullptr;
            auto *sheet = new RenameThreadSheet(target->thread.title.value_or(QString()), window());
            sheet->setWindowModality(Qt::WindowModal);
            // The target is copied into the handler, so the new title goes to the thread the sheet
            // was opened for even if the model's request has changed since. With m_model as
            // context, the connection ends when the model is destroyed.
            connect(sheet, &RenameThreadSheet::renamed, m_model,
                [model = m_model, target = *target](const QString &title) {
                    model->sheets().commitRename(target, title);
                });
            return sheet;
        },
        whenAlive([](MobileChatsRootModel &m) { m.sheets().dismissRename(); }));

    const auto &share = model.sheets().threadToShare();
    presentMade(*m_proposalSheet, share ? std::optional(share->id()) : std::nullopt, m_deps.pages.proposalComposer,
        whenAlive([](MobileChatsRootModel &m) { m.sheets().dismissShare(); }));

    const MobileChatsThreadActions &actions = chats.threadActions();
    const std::optional<QString> &failure = actions.threadActionFailureTitle();
    // The failure title is both the key and the text shown. value_or is needed because this
    // function object is created on every sync, also when there is no failure.
    m_threadActionAlert->present(
        failure,
        [this, title = failure.value_or(QString())] {
            return mobileChatsAlert(QStringLiteral("thread-action-failure"), title, window());
        },
        whenAlive([](MobileChatsRootModel &m) { m.viewModel().threadActions().dismissThreadActionFailure(); }));

    m_deleteAlert->present(
        actions.deleteFailed() ? std::optional(QStringLiteral("deleteFailed")) : std::nullopt,
        [this] {
            return mobileChatsAlert(QStringLiteral("delete-failure"), QStringLiteral("Couldn't delete the thread"),
                window());
        },
        whenAlive([](MobileChatsRootModel &m) { m.viewModel().threadActions().dismissDeleteFailure(); }));

    // The asset an asset link names: its progress beside the header, its failure as an alert.
    MobileAssetNavigationModel &assets = model.assetNavigation();
    // The label sits in the header but is updated here, since changes in asset navigation call
    // syncSheets and not syncHeader.
    m_assetStatus->setVisible(assets.isResolving());
    m_assetAlert->present(
        assets.errorMessage(),
        [this] {
            // Built by hand and not with mobileChatsAlert, because the informative text comes from
            // the model in place of the fixed wording there.
            auto *box = new QMessageBox(window());
            box->setObjectName(QStringLiteral("asset-unavailable"));
            box->setWindowModality(Qt::WindowModal);
            box->setIcon(QMessageBox::Warning);
            box->setTextFormat(Qt::PlainText);
            box->setWindowTitle(MobileAssetNavigationModel::errorAlertTitle());
            box->setText(MobileAssetNavigationModel::errorAlertTitle());
            box->setInformativeText(m_model->assetNavigation().errorAlertMessage());
            // setTextFormat above covers the main text only. The informative label exists once its
            // text is set and is found by the object name QMessageBox gives it; if there is none,
            // this step is skipped.
            if (auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
                message->setTextFormat(Qt::PlainText);
            // As the box's sole button, OK also answers Escape without being named the escape
            // button.
            box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole));
            return static_cast<QDialog *>(box);
        },
        whenAlive([](MobileChatsRootModel &m) { m.assetNavigation().dismissError(); }));
}

// Presents a dialog that the page factory makes. The maker is captured by reference and must
// outlive the sheet's use of it; callers pass members of m_deps.pages, which last as long as the
// view.
void MobileChatsRootView::presentMade(PresentedDialog &sheet, const std::optional<QString> &key,
    const MobileChatsPageFactory::MakeSheet &make, std::function<void()> dismissed, std::function<void()> shown)
{
    sheet.present(
        key,
        [this, &make, shown = std::move(shown)]() -> QDialog * {
            QDialog *dialog = make(*m_model, window());
            // A maker may decline by returning null, and that is passed on as no dialog.
            if (!dialog)
                return nullptr;
            dialog->setWindowModality(Qt::WindowModal);
            // Callers that don't need to know about the first showing leave this function empty,
            // and no watcher is attached.
            if (shown)
                new MobileChatsFirstShow(*dialog, shown);
            return dialog;
        },
        std::move(dismissed));
}

// Builds the switcher from values read at this moment: the order of the wyrles, their activity,
// the selection and the person's name don't change in an open sheet through this code. Unread
// state is asked of the model on each call. The handlers go through a guarded pointer and do
// nothing once the switcher model is gone.
QDialog *MobileChatsRootView::makeSwitcherSheet()
{
    auto *sheet = new QDialog(window());
    sheet->setObjectName(QStringLiteral("WyrleSwitcherSheet"));
    sheet->setWindowTitle(QStringLiteral("Wyrles"));
    sheet->setWindowModality(Qt::WindowModal);
    fillWithStone(*sheet, StoneColor::surface);
    MobileChatsSwitcherModel &switcher = m_model->switcher();
    const QPointer<MobileChatsSwitcherModel> guard(&switcher);
    WyrleSwitcherListFields fields{
        .wyrles = switcher.orderedWyrles(),
        .rowMinHeight = 56,
        .inSheet = true,
        .popoverWidth = 280,
        .selectedWyrleId = m_model->viewModel().selectedWyrleId(),
        .current = [activities =
                           switcher.wyrleActivities()](const QString &wyrleId) -> std::optional<ConversationActivity> {
            if (const auto found = activities.constFind(wyrleId); found != activities.cend())
                return *found;
            return std::nullopt;
        },
        .hasUnread = [guard](const QString &wyrleId) { return guard && guard->wyrleHasUnread(wyrleId); },
        .personName = switcher.switcherPersonName(),
        .onSelect =
            [guard](const QString &wyrleId) {
                if (guard)
                    guard->selectWyrleFromSwitcher(wyrleId);
            },
        .onCreateWyrle =
            [guard] {
                if (guard)
                    guard->finishSwitcher({MobileChatsSwitcherFollowUp::CreateWyrle{}});
            },
        .onOpenSettings =
            [guard] {
                if (guard)
                    guard->finishSwitcher({MobileChatsSwitcherFollowUp::Settings{}});
            },
        .onMoveWyrle =
            [guard](const QString &wyrleId, int index) {
                if (guard)
                    guard->moveWyrle(wyrleId, index);
            },
    };
    auto *list = new WyrleSwitcherList(std::move(fields), sheet);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->addWidget(list);
    // Sized from this view, with 320 as the least for both sides. A view of 390 by 844 gives 366
    // by 422; one of 300 by 600 would give 276 by 300, so both are raised to 320.
    sheet->resize(qMax(320, width() - 24), qMax(320, height() / 2));
    list->focusSelectedRow();
    return sheet;
}

QWidget *MobileChatsRootView::makeRoot()
{
    return overviewRoot();
}

// Each kind dereferences the one field it needs without a check, so whoever creates a page must
// have set the field that matches its kind.
QWidget *MobileChatsRootView::destination(const MobileChatsStackPage &page)
{
    using Kind = MobileChatsStackPage::Kind;
    switch (page.kind) {
    case Kind::place:
        return placeDestination(*page.place);
    case Kind::path:
        return pathDestination(*page.route);
    case Kind::asset:
        return assetDestination(*page.asset);
    case Kind::wyrleSettings:
        return wyrleSettingsDestination(*page.wyrle);
    case Kind::settingsMemory:
        return settingsMemoryDestination(*page.wyrle);
    case Kind::thread:
        return threadDestination(*page.thread);
    case Kind::draft:
        return draftDestination(*page.wyrle);
    case Kind::conversationAssets:
        return conversationAssetsDestination(*page.wyrle);
    case Kind::memory:
        return memoryDestination();
    }
    // Gives syncStack a widget even for a kind that no case names. It has no parent until the
    // stack takes it in.
    return new QWidget;
}

} // namespace quorell
