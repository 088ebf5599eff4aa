#include "app/root/RootView.h"

#include "viewmodels/shell/WindowTitle.h"

#include <QtWidgets/QVBoxLayout>

#include <utility>
#include <variant>

namespace quorell {

RootView::RootView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_dependencies(std::move(dependencies))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("root"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // First in the column: every screen comes below it.
    for (const auto &makeNotice : m_dependencies.makeNotices)
        m_layout->addWidget(makeNotice(this));
    update();
    m_dependencies.observe(this, [this] { scheduleUpdate(); });
}

void RootView::scheduleUpdate()
{
    if (m_updating) {
        m_updateAgain = true;
        return;
    }
    // Leaving the main content is never put off: the account objects it
    // uses go with the change that ends it, and its work must stop now.
    if (m_content && m_content->mainContentGoes()) {
        update();
        return;
    }
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_updateScheduled = false;
            update();
        },
        Qt::QueuedConnection);
}

QWidget *RootView::screen() const
{
    if (m_content)
        return m_content->screen();
    return m_signedOut;
}

void RootView::update()
{
    if (m_updating) {
        m_updateAgain = true;
        return;
    }
    m_updating = true;
    do {
        m_updateAgain = false;
        showRoute();
    } while (m_updateAgain);
    m_updating = false;
}

void RootView::showRoute()
{
    const bool signedOut = std::holds_alternative<AppRootRoute::PreAuthOnboarding>(
        AppRootRoute::resolve(m_dependencies.content.inputs()).value);
    if (signedOut) {
        // At once: the content may hold the signed-out account's main content.
        delete m_content;
        if (!m_signedOut) {
            m_signedOut = m_dependencies.makeSignedOut(this);
            m_signedOut->setObjectName(QStringLiteral("SignedOutView"));
            m_layout->addWidget(m_signedOut);
            // No layout names a place any more.
            window()->setWindowTitle(appWindowTitle());
        }
        return;
    }
    if (m_signedOut) {
        retireScreen(*m_layout, *m_signedOut);
        m_signedOut = nullptr;
    }
    if (m_content) {
        m_content->refresh();
        return;
    }
    m_content = new ContentView(m_dependencies.content, this);
    m_layout->addWidget(m_content);
    m_content->appeared();
}

} // namespace quorell
