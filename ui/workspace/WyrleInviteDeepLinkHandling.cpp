/*
 * Ties the invitation handling to a content widget and shows its error as a message box. The
 * handling's change signal runs present(), which reads the handling's state and the content's
 * visibility to decide whether an alert is due. The handling and the presenter are both children
 * of the content, so the pointers held by the shown callback last as long as it does.
 */
#include "ui/workspace/WyrleInviteDeepLinkHandling.h"

#include "ui/shell/PresentedDialog.h"
#include "ui/shell/VisitWhenShown.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell {

namespace {

// Shows the alert while the handling asks for it; a child of the content.
class WyrleInviteErrorAlertPresenter final : public QObject
{
public:
    WyrleInviteErrorAlertPresenter(QWidget &content, WyrleInviteDeepLinkHandlingModifier &handling)
        : QObject(&content)
        , m_content(content)
        , m_handling(handling)
    {
        connect(&handling, &WyrleInviteDeepLinkHandlingModifier::changed, this, [this] { present(); });
    }

    // Nothing is asked for while the content is hidden, so a change at that time has to be caught
    // up by a later call.
    void present()
    {
        const bool shows = m_handling.showWyrleInviteErrorAlert() && m_content.isVisible();
        // The message is the key, and no key means no alert is wanted.
        const std::optional<QString> key = shows ? std::optional(m_handling.alertMessage()) : std::nullopt;
        m_alert.present(
            key, [this] { return makeAlert(); }, [this] { m_handling.dismissAlert(); });
    }

private:
    QDialog *makeAlert() const
    {
        auto *box = new QMessageBox(m_content.window());
        box->setObjectName(QStringLiteral("wyrle-invite-error"));
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setIcon(QMessageBox::Warning);
        box->setTextFormat(Qt::PlainText);
        const QString title = WyrleInviteDeepLinkHandlingModifier::alertTitle();
        box->setWindowTitle(title);
        box->setText(title);
        // Has to come before the search below, because QMessageBox makes that label when
        // informative text is set.
        box->setInformativeText(m_handling.alertMessage());
        // The box guesses the text's format; the server's sentence is never markup.
        if (auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            message->setTextFormat(Qt::PlainText);
        // As the sole button, with the reject role, OK also answers Escape.
        box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole));
        return box;
    }

    QWidget &m_content;
    WyrleInviteDeepLinkHandlingModifier &m_handling;
    PresentedDialog m_alert;
};

} // namespace

WyrleInviteDeepLinkHandlingModifier &applyWyrleInviteDeepLinkHandling(QWidget &content,
    WyrleInviteDeepLinkHandlingModifier::Dependencies dependencies)
{
    auto *handling = new WyrleInviteDeepLinkHandlingModifier(std::move(dependencies), &content);
    auto *alert = new WyrleInviteErrorAlertPresenter(content, *handling);
    visitWhenShown(content, [handling, alert] {
        handling->appeared();
        // Follows appeared() to pick up an error raised while the content was hidden.
        alert->present();
    });
    return *handling;
}

} // namespace quorell
