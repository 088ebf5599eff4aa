#pragma once

#include "app/root/EditProviderKeySheetAssembly.h"
#include "ui/shell/PresentedDialog.h"
#include "ui/signin/AddProviderKeySheetFactory.h"
#include "viewmodels/shell/HomeController.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QDialog;
class QResizeEvent;
class QShowEvent;

namespace quorell {

// The main content of one signed-in session. It makes and owns the
// session's HomeController, so the navigator, the layout hand-off and every
// load start fresh with each session and end with it. It shows the desktop
// layout, or the narrow one while it is narrower than the desktop layout's
// least width, presents
// the create-wyrle sheet and the AI connection sheets while the controller's
// state asks for them, and reports a thread copy's outcome in an alert. The
// start-up load begins when the view first shows and ends with it.
// Main thread only.
class HomeView final : public QWidget
{
    Q_OBJECT

public:
    // Makes a layout over the session's controller, owned by parent.
    using LayoutFactory = std::function<QWidget *(HomeController &controller, QWidget *parent)>;

    // Narrower than the desktop layout's least width, the narrow layout is shown.
    static int narrowBelowWidth();

    HomeView(HomeController::Dependencies dependencies, LayoutFactory makeDesktopLayout, LayoutFactory makeNarrowLayout,
        MakeAddProviderKeySheet makeAddProviderKeySheet, MakeEditProviderKeySheet makeEditProviderKey,
        QWidget *parent = nullptr);
    ~HomeView() override;

    HomeController &controller() const { return *m_controller; }
    // The layout on show: the desktop one or the narrow one.
    QWidget *layoutView() const { return m_layoutView; }
    // The sheets and the alert while they are up, else null.
    QDialog *createWyrleSheet() const;
    QDialog *addProviderKeySheet() const;
    QDialog *editProviderKeySheet() const;
    QDialog *threadCopyAlert() const;
    QDialog *linkConfirmationBox() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showLayout();
    void presentCreateWyrle();
    void presentAddProviderKey();
    void presentEditProviderKey();
    void presentCopyNotice();
    // A link from outside the app that would act for the person waits for their word.
    void presentLinkConfirmation();
    // Shown only while the view is: a value set earlier shows once it is.
    void present(PresentedDialog &slot, const std::optional<QString> &key, const std::function<QDialog *()> &make,
        std::function<void()> dismissed);

    HomeController *m_controller;
    LayoutFactory m_makeDesktopLayout;
    LayoutFactory m_makeNarrowLayout;
    MakeAddProviderKeySheet m_makeAddProviderKeySheet;
    MakeEditProviderKeySheet m_makeEditProviderKey;
    QWidget *m_layoutView = nullptr;
    std::optional<bool> m_shownLayoutIsDesktop;
    PresentedDialog m_createWyrle;
    PresentedDialog m_addProviderKey;
    PresentedDialog m_editProviderKey;
    PresentedDialog m_copyNotice;
    PresentedDialog m_linkConfirmation;
};

} // namespace quorell
