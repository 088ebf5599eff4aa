/*
 * Keeps at most one dialog on screen, in step with a bound optional problem. refresh() compares
 * the bound value with the one the dialog stands for and replaces or removes the dialog; when a
 * dialog finishes, closed() clears the bound problem unless it has changed meanwhile. Setting the
 * problem can lead straight back into refresh(), so the members are brought up to date first.
 */
#include "ui/connectedapps/ConnectedAppSignInProblemPresenter.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

QDialog *makeConnectedAppSignInAlert(QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("connectedAppSignInProblemAlert"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QObject::tr("The sign-in couldn't start"));
    box->setText(QObject::tr("The sign-in couldn't start"));
    box->setInformativeText(QObject::tr("Try again later."));
    box->setDefaultButton(box->addButton(QObject::tr("OK"), QMessageBox::RejectRole));
    return box;
}

} // namespace

ConnectedAppSignInProblemPresenter::ConnectedAppSignInProblemPresenter(
    Binding<std::optional<ConnectedAppSignInProblem>> problem, MakeTokenSheet makeTokenSheet, QWidget &host)
    : QObject(&host)
    , m_problem(std::move(problem))
    , m_makeTokenSheet(std::move(makeTokenSheet))
    , m_host(host)
{
}

ConnectedAppSignInProblemPresenter::~ConnectedAppSignInProblemPresenter()
{
    // The host may have deleted the dialog as its child already, which leaves m_shown null.
    if (m_shown) {
        m_shown->disconnect(this);
        m_shown->deleteLater();
    }
}

void ConnectedAppSignInProblemPresenter::refresh()
{
    const std::optional<ConnectedAppSignInProblem> problem = m_problem.get();
    // An unchanged problem leaves the open dialog alone, with whatever was typed into it. With no
    // dialog up, the same problem is tried again.
    if (m_shown && problem == m_shownFor)
        return;
    if (m_shown) {
        QDialog *old = m_shown;
        // close() emits finished. With m_shown cleared and the connection cut, closed() doesn't
        // run for the old dialog and can't wipe the new problem.
        m_shown = nullptr;
        old->disconnect(this);
        old->close();
        old->deleteLater();
    }
    m_shownFor = problem;
    if (!problem)
        return;
    QDialog *dialog = nullptr;
    if (const auto *needsToken = problem->needsToken())
        dialog = m_makeTokenSheet ? m_makeTokenSheet(*needsToken, &m_host) : nullptr;
    else
        dialog = makeConnectedAppSignInAlert(&m_host);
    if (!dialog)
        return;
    m_shown = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog] { closed(dialog); });
    dialog->open();
}

void ConnectedAppSignInProblemPresenter::closed(QDialog *dialog)
{
    if (dialog != m_shown)
        return;
    // Reset before the problem is set: a refresh() run from inside set() then finds neither dialog
    // nor problem and returns.
    m_shown = nullptr;
    dialog->deleteLater();
    const std::optional<ConnectedAppSignInProblem> shownFor = std::exchange(m_shownFor, std::nullopt);
    // A problem stored meanwhile is the host's to show.
    if (m_problem.get() == shownFor)
        m_problem.set(std::nullopt);
}

} // namespace quorell
