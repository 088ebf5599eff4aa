/*
 * Stacks a headline title over a tasks page built by the caller's factory, and shows the model's
 * open error as an alert. A change of openError runs syncAlert, which gives the PresentedDialog
 * the error, a builder for the box and a callback that clears the error in the model. Tap and
 * selection counts go straight to the model, which is also told when the tab is left.
 */
#include "ui/mobile/MobileOnMeView.h"

#include "ui/design/Typography.h"
#include "ui/shell/PresentedDialog.h"

#include <QtCore/QPointer>
#include <QtGui/QHideEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

QDialog *onMeOpenErrorAlert(const QString &message, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("on-me-open-error"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(MobileOnMeModel::openErrorTitle());
    box->setText(MobileOnMeModel::openErrorTitle());
    box->setInformativeText(message);
    // The single button is both default and escape button, so Enter, Escape and a click end the
    // alert the same way.
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

} // namespace

MobileOnMeView::MobileOnMeView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_model(new MobileOnMeModel(std::move(dependencies.model), this))
    , m_alert(std::make_unique<PresentedDialog>())
{
    setObjectName(QStringLiteral("MobileOnMeView"));
    // The window's title while the tab shows (MobileRootView titles it).
    setWindowTitle(MobileOnMeModel::navigationTitle());
    // The inline title: one headline line over the page.
    auto *title = new QLabel(MobileOnMeModel::navigationTitle(), this);
    title->setObjectName(QStringLiteral("mobile-on-me-title"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(appHeadline(this));
    title->setContentsMargins(8, 8, 8, 8);
    // Only dependencies.model has been moved from, so the factory is still usable here. It must
    // run after m_model exists, because the page receives a reference to it.
    m_tasks = dependencies.makeTasksPage(*m_model, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(m_tasks, 1);

    connect(m_model, &MobileOnMeModel::changed, this, [this](MobileOnMeModel::Field field) {
        if (field == MobileOnMeModel::Field::openError)
            syncAlert();
    });
}

MobileOnMeView::~MobileOnMeView() = default;

void MobileOnMeView::setRootTaps(int taps)
{
    m_model->setRootTaps(taps);
}
void MobileOnMeView::setTabBarSelections(int selections)
{
    m_model->setTabBarSelections(selections);
}

void MobileOnMeView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window still shows the tab; leaving it is another tab's doing.
    if (!event->spontaneous())
        m_model->left();
}

void MobileOnMeView::syncAlert()
{
    const std::optional<QString> &error = m_model->openError();
    // The builder holds its own copy of the message, so it doesn't depend on the model's error
    // staying unchanged until the box is made.
    m_alert->present(
        error, [this, message = error.value_or(QString())] { return onMeOpenErrorAlert(message, window()); },
        [model = QPointer<MobileOnMeModel>(m_model)] {
            // The QPointer is null once the model is destroyed, so a late dismissal does nothing.
            if (model)
                model->dismissOpenError();
        });
}

} // namespace quorell
