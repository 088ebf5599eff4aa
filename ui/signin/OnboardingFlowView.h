#pragma once

#include "ui/signin/OnboardingServices.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace quorell {

class FirstConnectionReadyView;
class OnboardingFlowModel;

// The two steps of a new account after sign-in: the encryption step, then a
// first AI connection. It never leaves by itself; the root replaces it once
// the onboarding is completed.
class OnboardingFlowView final : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingFlowView(OnboardingServices services, QWidget *parent = nullptr);
    ~OnboardingFlowView() override;

    OnboardingFlowModel &model() const { return *m_model; }
    // The step's content shown now.
    QWidget *content() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the content shows: the encryption step, the connection content or
    // the check after it.
    enum class ContentKind { encryption, connection, check };

    ContentKind wantedContent() const;
    // Content changes wait for the event loop: the connection content reports
    // from inside its own callbacks, and may report twice in one go.
    void scheduleContentUpdate();
    void updateContent();
    QWidget *makeContent(ContentKind kind);
    void fadeIn(QWidget &content);

    OnboardingServices m_services;
    OnboardingFlowModel *m_model;
    QPointer<QWidget> m_content;
    ContentKind m_contentKind = ContentKind::encryption;
    bool m_updateScheduled = false;
};

} // namespace quorell
