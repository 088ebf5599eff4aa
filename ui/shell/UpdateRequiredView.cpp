/*
 * Checks the configured store address, then builds, lays out and paints the notice that asks for
 * an update. The title, message and button sit in a column inside an inner stack widget, which
 * resizeEvent places by hand because the view itself has no layout. The button leads to
 * openStorePage, which hands the address to the callback the view was given. Label colours follow
 * the view's palette, and the background is looked up again at each paint.
 */
#include "ui/shell/UpdateRequiredView.h"

#include "platform/info/InfoDictionary.h"
#include "platform/logging/LoggingCategory.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/shell/VisitWhenShown.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcUpdateNotice, "shell")

QString updateNoticeText(const char *text)
{
    return QCoreApplication::translate("UpdateRequiredView", text);
}

} // namespace

std::optional<QUrl> appStorePageURL(const InfoDictionary &info)
{
    // A missing key becomes an empty string, which QUrl does not count as valid, so it ends in the
    // same warning as a malformed address.
    const QString configured = info.value(InfoKey::appStorePageUrl).value_or(QString());
    // Strict parsing rejects a malformed address; the default tolerant mode would try to repair
    // it.
    const QUrl url(configured, QUrl::StrictMode);
    // Opened by the system: nothing but a web page of its own host.
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty())
        return url;
    qCWarning(lcUpdateNotice).noquote() << QStringLiteral(
        "⚠️ The app store page is not an https address; the update "
        "notice's button does nothing");
    return std::nullopt;
}

// Members are initialised in declaration order, so m_stack must stay declared above the labels
// that take it as their parent.
UpdateRequiredView::UpdateRequiredView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_dependencies(std::move(dependencies))
    , m_stack(new QWidget(this))
    , m_title(new QLabel(m_stack))
    , m_message(new QLabel(m_stack))
{
    // Flagged before the title has text.
    markAsAccessibleHeading(*m_title);
    m_title->setText(updateNoticeText("Update Quorell"));
    m_message->setText(updateNoticeText("This version of Quorell is out of date. Update to keep using your wyrles; "
                                        "nothing in them is lost."));
    setObjectName(QStringLiteral("UpdateRequiredView"));

    m_stack->setObjectName(QStringLiteral("stack"));
    auto *column = new QVBoxLayout(m_stack);
    column->setContentsMargins(stackPadding, stackPadding, stackPadding, stackPadding);
    column->setSpacing(24);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(appTitle2Bold(this));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(appBody(this));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);

    auto *open = new PrimaryButton(updateNoticeText("Open the Download Page"), 8, m_stack);
    open->setObjectName(QStringLiteral("openAppStore"));
    column->addWidget(open, 0, Qt::AlignHCenter);
    connect(open, &PrimaryButton::clicked, this, &UpdateRequiredView::openStorePage);

    applyColours();
    // Qt has no screen-changed notification: focus on the heading is what
    // moves a screen reader to a new screen.
    visitWhenShown(*this, [this] {
        // Only an accessibility event is sent; keyboard focus stays where it was.
        QAccessibleEvent moved(m_title, QAccessible::Focus);
        QAccessible::updateAccessibility(&moved);
    });
}

// Without a layout of its own the view would report no minimum, so it passes on the one the
// stack's column works out.
QSize UpdateRequiredView::minimumSizeHint() const
{
    return m_stack->minimumSizeHint();
}

void UpdateRequiredView::resizeEvent(QResizeEvent *)
{
    // The stack keeps to its width and takes the height its wrapped lines
    // need, centred in whatever the window gives.
    const int stackWidth = std::min(width(), maximumStackWidth + 2 * stackPadding);
    const int stackHeight = std::max(m_stack->heightForWidth(stackWidth), m_stack->minimumSizeHint().height());
    // A view 1000 wide gives a stack of 484 (420 + 2 × 32) at x = 258; one 400 wide gives a stack
    // of 400 at x = 0. When the stack is taller than the view, y stops at 0, so the title stays in
    // sight and the bottom is cut instead.
    m_stack->setGeometry((width() - stackWidth) / 2, std::max(0, (height() - stackHeight) / 2), stackWidth,
        stackHeight);
}

void UpdateRequiredView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

// Changes the labels' palettes but not the view's own, so the call from changeEvent does not set
// off another palette change here.
void UpdateRequiredView::applyColours()
{
    const ColorScheme scheme = colorSchemeOf(palette());
    const auto paint = [scheme](QLabel &label, StoneColor color) {
        QPalette colours = label.palette();
        colours.setColor(QPalette::WindowText, stoneColor(color, scheme));
        label.setPalette(colours);
    };
    paint(*m_title, StoneColor::text);
    paint(*m_message, StoneColor::textTertiary);
}

void UpdateRequiredView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, colorSchemeOf(palette())));
}

void UpdateRequiredView::openStorePage()
{
    // Both parts are optional, and calling an empty std::function would throw.
    if (m_dependencies.appStorePageURL && m_dependencies.openURL)
        m_dependencies.openURL(*m_dependencies.appStorePageURL);
}

} // namespace quorell
