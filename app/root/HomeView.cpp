/*
 * Shows the desktop or the narrow layout for the current width and keeps the window's sheets and
 * alerts in step with state held elsewhere. Each dialog follows one value in the home state, the
 * thread exporter or the app state: a change signal leads to a method that turns the value into an
 * optional key and hands it to a slot, together with a way to make the dialog and a way to clear
 * the value. Nothing is made while the view is hidden, so showing it goes through the same methods
 * again. The controller has to exist before any layout and outlive it.
 */
#include "app/root/HomeView.h"

#include "app/root/CreateWyrleSheetAssembly.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/PlatformCapabilities.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Wyrle.h"
#include "ui/aiconnections/AddProviderKeySheetDialog.h"
#include "ui/shell/DesktopLayout.h"
#include "ui/shell/VisitWhenShown.h"
#include "ui/workspace/CreateWyrleSheet.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/LinkConfirmation.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

// The limit is the desktop layout's own minimum, so the switch to the narrow layout comes just
// where the desktop one would stop fitting.
int HomeView::narrowBelowWidth()
{
    return DesktopLayout::minimumWidth();
}

// The factories are stored in the initialiser list because the body already builds a layout with
// them. The controller is a child of this view.
HomeView::HomeView(HomeController::Dependencies dependencies, LayoutFactory makeDesktopLayout,
    LayoutFactory makeNarrowLayout, MakeAddProviderKeySheet makeAddProviderKeySheet,
    MakeEditProviderKeySheet makeEditProviderKey, QWidget *parent)
    : QWidget(parent)
    , m_controller(new HomeController(std::move(dependencies), this))
    , m_makeDesktopLayout(std::move(makeDesktopLayout))
    , m_makeNarrowLayout(std::move(makeNarrowLayout))
    , m_makeAddProviderKeySheet(std::move(makeAddProviderKeySheet))
    , m_makeEditProviderKey(std::move(makeEditProviderKey))
{
    setObjectName(QStringLiteral("HomeView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The desktop layout until the view has a width of its own.
    showLayout();

    HomeState &state = m_controller->state();
    // One signal can carry several fields, so each is tested on its own and not in an else chain.
    connect(&state, &HomeState::changed, this, [this](HomeState::Fields fields) {
        if (fields.contains(HomeState::Field::showCreateWyrle))
            presentCreateWyrle();
        if (fields.contains(HomeState::Field::addProviderKeyRequest))
            presentAddProviderKey();
        if (fields.contains(HomeState::Field::editProviderKeyAccount))
            presentEditProviderKey();
    });
    connect(&m_controller->threadExporter(), &ThreadMarkdownExportCoordinator::changed, this,
        [this](ThreadMarkdownExportCoordinator::Field field) {
            if (field == ThreadMarkdownExportCoordinator::Field::notice)
                presentCopyNotice();
        });
    // The link waits in the app state, not in the home state, so it needs a connection of its own.
    connect(&m_controller->dependencies().appState, &AppState::changed, this, [this](AppState::Field field) {
        if (field == AppState::Field::linkAwaitingConfirmation)
            presentLinkConfirmation();
    });
}

// Both are children of this view, and Qt's own deletion of children would not put the layout
// first.
HomeView::~HomeView()
{
    // The layout reads the controller's state and navigator to its end, so
    // it goes before the controller.
    delete m_layoutView;
}

QDialog *HomeView::createWyrleSheet() const
{
    return m_createWyrle.dialog();
}
QDialog *HomeView::linkConfirmationBox() const
{
    return m_linkConfirmation.dialog();
}
QDialog *HomeView::addProviderKeySheet() const
{
    return m_addProviderKey.dialog();
}
QDialog *HomeView::editProviderKeySheet() const
{
    return m_editProviderKey.dialog();
}
QDialog *HomeView::threadCopyAlert() const
{
    return m_copyNotice.dialog();
}

void HomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once: the start-up load runs in the controller's tasks, which end with this view.
    m_controller->start();
    // Values set before the view had a window are presented now.
    presentCreateWyrle();
    // Every slot is tried, since the signal for a value set earlier has already passed and will
    // not come again. The view counts as visible inside its show event, so the dialogs can be made
    // here.
    presentAddProviderKey();
    presentEditProviderKey();
    presentCopyNotice();
    presentLinkConfirmation();
}

void HomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The comparison is strict: with a minimum of 900, a width of 899 is compact and 900 is
    // regular.
    const auto horizontal = width() < narrowBelowWidth() ? PlatformCapabilities::SizeClass::compact
                                                         : PlatformCapabilities::SizeClass::regular;
    // Must come before showLayout, which reads the choice back from the controller.
    m_controller->setUsesDesktopShell(PlatformCapabilities::usesWideLayout(false, horizontal, std::nullopt));
    showLayout();
}

void HomeView::showLayout()
{
    const bool desktop = m_controller->usesDesktopShell();
    // A resize that stays on the same side of the limit ends here. Without this, each step of
    // dragging the window edge would rebuild the layout and lose what its widgets hold.
    if (m_shownLayoutIsDesktop == desktop)
        return;
    m_shownLayoutIsDesktop = desktop;
    // The old layout goes before the new one is made, so the two do not work on the controller at
    // the same time. Deleting the widget also takes it out of the box layout.
    delete m_layoutView;
    m_layoutView = (desktop ? m_makeDesktopLayout : m_makeNarrowLayout)(*m_controller, this);
    layout()->addWidget(m_layoutView);
}

void HomeView::presentCreateWyrle()
{
    HomeController &home = *m_controller;
    const bool shows = home.state().showCreateWyrle();
    // The state is a plain flag without an identity, so a constant serves as key: it is the same
    // as long as the flag is set and absent once it is cleared.
    present(
        m_createWyrle, shows ? std::optional(QStringLiteral("create")) : std::nullopt,
        [this, &home] {
            CreateWyrleSheet *sheet = makeCreateWyrleSheet(
                home.dependencies(), [&home](const Wyrle &wyrle) { home.wyrleCreated(wyrle); }, window());
            visitWhenShown(*sheet, [&home] { home.noteCreateWyrleSheetShown(); });
            return sheet;
        },
        [&home] { home.state().setShowCreateWyrle(false); });
}

void HomeView::presentAddProviderKey()
{
    HomeController &home = *m_controller;
    const std::optional<AddProviderKeyRequest> &request = home.state().addProviderKeyRequest();
    // Keyed by the request's id, not its provider, so a second request for the same provider still
    // counts as a new one.
    const std::optional<QString> key = request ? std::optional(request->id.toString()) : std::nullopt;
    present(
        m_addProviderKey, key,
        [this, &home, request = request.value_or(AddProviderKeyRequest{})] {
            // The closure works on a copy of the request, because finishing changes the state that
            // the reference points into. The default value is there only to have something to copy
            // when there is no request.
            AddProviderKeySheetArguments arguments;
            // Both endings go through finishAddProviderKey; the flag tells whether a connection
            // was added. Dismissing the sheet counts as false, like completing without one.
            arguments.onComplete = [&home] { home.finishAddProviderKey(false); };
            arguments.onProviderKeyAdded = [&home] { home.finishAddProviderKey(true); };
            arguments.initialProvider = request.provider;
            // The introduction is for a request that names no provider; one that does goes without
            // it.
            arguments.introducesConnecting = !request.provider.has_value();
            return makeAddProviderKeySheetDialog(m_makeAddProviderKeySheet, std::move(arguments), window());
        },
        [&home] { home.finishAddProviderKey(false); });
}

void HomeView::presentEditProviderKey()
{
    HomeController &home = *m_controller;
    const std::optional<ProviderAccount> &account = home.state().editProviderKeyAccount();
    // Keyed by the account's id: asking for another account changes the key, while new details of
    // the same account leave it as it is.
    const std::optional<QString> key = account ? std::optional(account->id) : std::nullopt;
    present(
        m_editProviderKey, key,
        [this, &home, account = account.value_or(ProviderAccount{})] {
            // The state is cleared before the presenter's own work.
            return m_makeEditProviderKey(
                account, [&home] { home.finishEditProviderKey(); }, window());
        },
        [&home] { home.finishEditProviderKey(); });
}

void HomeView::presentCopyNotice()
{
    ThreadMarkdownExportCoordinator &exporter = m_controller->threadExporter();
    const std::optional<ThreadMarkdownExportNotice> &notice = exporter.notice();
    const std::optional<QString> key = notice ? std::optional(notice->id.toString()) : std::nullopt;
    present(
        m_copyNotice, key,
        [this, notice = notice.value_or(ThreadMarkdownExportNotice{})]() -> QDialog * {
            // The kind decides both the icon and the title: a failure gets the warning icon and
            // "Couldn’t Copy Thread", any other kind the information icon and "Thread Copied".
            const bool failed = notice.kind == ThreadMarkdownExportNotice::Kind::failure;
            auto *box = new QMessageBox(window());
            box->setObjectName(QStringLiteral("thread-copy-notice"));
            box->setWindowModality(Qt::WindowModal);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setIcon(failed ? QMessageBox::Warning : QMessageBox::Information);
            box->setTextFormat(Qt::PlainText);
            const QString title = failed ? QStringLiteral("Couldn’t Copy Thread") : QStringLiteral("Thread Copied");
            box->setWindowTitle(title);
            box->setText(title);
            // QMessageBox creates the label for this text when it is set, so the lookup below has
            // to come after it.
            box->setInformativeText(notice.message);
            // The box guesses the message's format; a message is never markup.
            if (auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
                message->setTextFormat(Qt::PlainText);
            // With the reject role on the only button, OK, Escape and closing the window all end
            // the box as a dismissal, which clears the notice.
            box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole));
            return box;
        },
        [&exporter] { exporter.clearNotice(); });
}

void HomeView::presentLinkConfirmation()
{
    AppState &appState = m_controller->dependencies().appState;
    const std::optional<DeepLinkTarget> &target = appState.linkAwaitingConfirmation();
    // A waiting link does not always lead to a question: linkConfirmation may return none, and
    // then the key is absent as if no link were waiting.
    const std::optional<LinkConfirmation> asked =
        target ? linkConfirmation(*target, m_controller->state().providerAccounts()) : std::nullopt;
    // One question per link; the same link asked again keeps its box.
    const std::optional<QString> key = asked ? std::optional(asked->title + u'\n' + asked->message) : std::nullopt;
    present(
        m_linkConfirmation, key,
        [this, &appState, asked = asked.value_or(LinkConfirmation{})]() -> QDialog * {
            auto *box = new QMessageBox(window());
            box->setObjectName(QStringLiteral("link-confirmation"));
            box->setWindowModality(Qt::WindowModal);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setIcon(QMessageBox::Question);
            box->setTextFormat(Qt::PlainText);
            box->setWindowTitle(asked.title);
            box->setText(asked.title);
            box->setInformativeText(asked.message);
            if (auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
                message->setTextFormat(Qt::PlainText);
            QPushButton *confirm = box->addButton(asked.confirmLabel, QMessageBox::AcceptRole);
            confirm->setObjectName(QStringLiteral("link-confirmation-confirm"));
            // Cancel is the default button, so pressing Enter straight away does not confirm the
            // link.
            box->setDefaultButton(box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
            // Confirming clears the link, which closes the box without a decline.
            connect(box, &QMessageBox::buttonClicked, this, [&appState, confirm](QAbstractButton *button) {
                if (button == confirm)
                    appState.confirmLinkAwaitingConfirmation();
            });
            return box;
        },
        [&appState] { appState.declineLinkAwaitingConfirmation(); });
}

// The inner function holds make by reference, so the slot may run it only during this call;
// dismissed is moved in and may be kept for later. A null dialog tells the slot that nothing could
// be shown yet.
void HomeView::present(PresentedDialog &slot, const std::optional<QString> &key, const std::function<QDialog *()> &make,
    std::function<void()> dismissed)
{
    // A sheet needs the window it is modal to: a value set earlier shows once the view does.
    slot.present(
        key, [this, &make]() -> QDialog * { return isVisible() ? make() : nullptr; }, std::move(dismissed));
}

} // namespace quorell
