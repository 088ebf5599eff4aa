/*
 * Shows one content at a time and replaces it as the flow model moves on. The callbacks handed to
 * a content call the model; the model's changed signal schedules an update on the event loop, and
 * updateContent compares the kind wanted now with the kind on show before it replaces anything.
 * The wanted kind is derived from the model each time, so the view keeps no step of its own.
 */
#include "ui/signin/OnboardingFlowView.h"

#include "ui/signin/EncryptionStepView.h"
#include "ui/signin/FirstConnectionReadyView.h"
#include "viewmodels/signin/OnboardingFlowModel.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QShowEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr int kOnboardingStepFadeMs = 250;

} // namespace

// m_services is declared before m_model and has to stay so: the model's dependencies are taken
// from the services already moved into the member.
OnboardingFlowView::OnboardingFlowView(OnboardingServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_model(
          new OnboardingFlowModel(OnboardingFlowModel::liveDependencies(m_services.analytics, m_services.auth), this))
{
    setObjectName(QStringLiteral("OnboardingFlowView"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = makeContent(m_contentKind);
    layout->addWidget(m_content);

    // wantedContent doesn't depend on acceptedPrivacy, so that field schedules nothing.
    connect(m_model, &OnboardingFlowModel::changed, this, [this](OnboardingFlowModel::Field field) {
        if (field != OnboardingFlowModel::Field::acceptedPrivacy)
            scheduleContentUpdate();
    });
}

OnboardingFlowView::~OnboardingFlowView() = default;

void OnboardingFlowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a minimised window coming back, and
    // doesn't begin the flow again.
    if (!event->spontaneous())
        m_model->beginFlow();
}

OnboardingFlowView::ContentKind OnboardingFlowView::wantedContent() const
{
    if (m_model->step() == OnboardingStep::privacy)
        return ContentKind::encryption;
    return m_model->connected() ? ContentKind::check : ContentKind::connection;
}

void OnboardingFlowView::scheduleContentUpdate()
{
    if (m_updateScheduled)
        return;
    // Further reports before the timer fires find the flag set, so two in a row lead to one
    // update. With this view as its context, a pending call is dropped when the view is destroyed.
    m_updateScheduled = true;
    QTimer::singleShot(0, this, &OnboardingFlowView::updateContent);
}

void OnboardingFlowView::updateContent()
{
    // Cleared before any work, so that a change raised while new content is being built schedules
    // another update.
    m_updateScheduled = false;
    const ContentKind wanted = wantedContent();
    // Content of the same kind stays, and with it the state it holds. If it was deleted elsewhere,
    // the QPointer is null and it is built again. The cast below succeeds for the check, which
    // wantedContent chooses only when connected() holds a value.
    if (wanted == m_contentKind && m_content) {
        // A later report of the same connection only names its account.
        if (auto *check = qobject_cast<FirstConnectionReadyView *>(m_content.data()))
            check->model().setAccountId(m_model->connected()->accountId);
        return;
    }
    // Has to be read before m_contentKind is overwritten. Going from the connection to the check
    // swaps without a fade.
    const bool stepChanged = m_contentKind == ContentKind::encryption && wanted != ContentKind::encryption;
    if (m_content) {
        // Deletion waits for the event loop; hidden now, the old content takes no room beside the
        // new one until then.
        m_content->hide();
        m_content->deleteLater();
    }
    m_contentKind = wanted;
    m_content = makeContent(wanted);
    layout()->addWidget(m_content);
    m_content->show();
    if (stepChanged)
        fadeIn(*m_content);
}

QWidget *OnboardingFlowView::makeContent(ContentKind kind)
{
    // Model and content are both children of this view, and the model was created first, so it can
    // be deleted first. The callbacks hold it through a QPointer and do nothing once it is gone.
    const QPointer<OnboardingFlowModel> flow(m_model);
    switch (kind) {
    case ContentKind::encryption:
        return new EncryptionStepView(
            Binding<bool>{.get = [flow] { return flow && flow->acceptedPrivacy(); },
                .set =
                    [flow](const bool &accepted) {
                        if (flow)
                            flow->setAcceptedPrivacy(accepted);
                    }},
            [flow] {
                if (flow)
                    flow->continueFromPrivacy();
            },
            m_services.makeLegalPage, this);
    case ContentKind::connection: {
        AddProviderKeySheetArguments arguments;
        arguments.onComplete = [] {};
        arguments.onProviderKeyAdded = [flow] {
            if (flow)
                flow->providerKeyAdded();
        };
        arguments.onAccountCreated = [flow](const QString &accountId) {
            if (flow)
                flow->accountConnected(accountId);
        };
        arguments.introducesConnecting = true;
        arguments.onSetUpLater = [flow] {
            if (flow)
                flow->finish(true);
        };
        return m_services.makeAddProviderKeySheet(std::move(arguments), this);
    }
    case ContentKind::check:
        return new FirstConnectionReadyView(
            {.roles = m_services.roles,
                .announcer = m_services.announcer,
                .initializeAccount = FirstConnectionReadyModel::initializingThrough(m_services.providerAccounts)},
            m_model->connected()->accountId,
            [flow] {
                if (flow)
                    flow->finish(false);
            },
            [flow] {
                if (flow)
                    flow->chooseAnotherProvider();
            },
            this);
    }
    return nullptr;
}

void OnboardingFlowView::fadeIn(QWidget &content)
{
    // The content owns the effect and the effect owns the animation, so both go if the content is
    // deleted halfway. Dropping the effect at the end lets the content paint directly again.
    auto *effect = new QGraphicsOpacityEffect(&content);
    effect->setOpacity(0);
    content.setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(kOnboardingStepFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QPropertyAnimation::finished, &content, [&content] { content.setGraphicsEffect(nullptr); });
    fade->start();
}

} // namespace quorell
