#include "ui/settings/SettingsWindow.h"

#include "ui/design/FontPixelSize.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/focus/ReadingOrder.h"
#include "ui/settings/SettingsWindowReader.h"
#include "ui/settings/SettingsWorkspaceView.h"
#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include <QtGui/QAccessible>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QShortcut>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int settingsNoticeWidth = 420;
constexpr int settingsNoticeIconSize = 48;

// A plain widget reads as a filler; this one is a window of its own, named
// by its title.
QAccessibleInterface *settingsWindowAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(SettingsWindow::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<SettingsWindow *>(object), QAccessible::Window);
}

// A centred title over a centred, wrapping description, under the themed
// icon of that name where the desktop has one.
QWidget *makeSettingsNotice(const QString &objectName, const QString &iconName, const QString &title,
    const QString &description)
{
    auto *notice = new QWidget;
    notice->setObjectName(objectName);
    const QIcon icon = QIcon::fromTheme(iconName);
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    setFontPixelSize(font, fontPixelSize(font) * 1.4);
    font.setBold(true);
    heading->setFont(font);
    auto *body = new QLabel(description);
    body->setObjectName(QStringLiteral("description"));
    body->setTextFormat(Qt::PlainText);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    // A centred column gets its size hint, which leaves wrapped lines out:
    // its width is fixed and the description asks for the height it needs.
    auto *column = new QWidget(notice);
    column->setFixedWidth(settingsNoticeWidth);
    body->setMinimumHeight(body->heightForWidth(settingsNoticeWidth));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(12);
    if (!icon.isNull()) {
        auto *image = new QLabel;
        image->setPixmap(icon.pixmap(settingsNoticeIconSize));
        image->setAlignment(Qt::AlignCenter);
        columnLayout->addWidget(image);
    }
    columnLayout->addWidget(heading);
    columnLayout->addWidget(body);
    auto *layout = new QVBoxLayout(notice);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch();
    layout->addWidget(column, 0, Qt::AlignHCenter);
    layout->addStretch();
    return notice;
}

} // namespace

SettingsWindow::SettingsWindow(SettingsWindowRoot &root, AppState &appState, AnalyticsService &analytics,
    UserDefaults &defaults, TypographyManager &typography, SettingsPaneBuilders panes,
    UpdateRequiredView::Dependencies updateNotice, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_root(root)
    , m_appState(appState)
    , m_analytics(analytics)
    , m_defaults(defaults)
    , m_updateNotice(std::move(updateNotice))
    , m_panes(std::move(panes))
    , m_contentIdentity(root.contentIdentity())
    , m_reader(new SettingsWindowReader(*this))
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(settingsWindowAccessible), true);
    Q_UNUSED(installed);
    setWindowTitle(tr("Settings"));
    const QScreen *shownOn = screen();
    const QSize screenRoom = shownOn ? shownOn->availableSize() : idealWindowSize;
    setMinimumSize(minimumWindowSize.boundedTo(screenRoom));
    resize(idealWindowSize.boundedTo(screenRoom));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_host = new TypographyKeyedHost(typography, [this](QWidget *parent) { return makeContent(parent); });
    layout->addWidget(m_host);
    connect(&m_root, &SettingsWindowRoot::changed, this, &SettingsWindow::rebuildContentWhenItChanged);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this, &QWidget::close);
    // The root alone is called: the window's last hide, as it is destroyed,
    // still reports the closing.
    m_reader->setCallbacks([&root] { root.windowOpened(); }, [&root] { root.windowClosed(); });
}

SettingsWindow::~SettingsWindow()
{
    disconnect(&m_root, nullptr, this, nullptr);
}

void SettingsWindow::keyPressEvent(QKeyEvent *event)
{
    // Only an Escape that no field inside took reaches the window: one that
    // cancels an edit with it keeps the window open.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SettingsWindow::focusNextPrevChild(bool next)
{
    return moveFocusInReadingOrder(*this, next) || QWidget::focusNextPrevChild(next);
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    keepOnScreen();
}

void SettingsWindow::keepOnScreen()
{
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    const QRect room = shownOn->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize fitting = size().boundedTo(room.size() - frame).expandedTo(minimumSize());
    if (fitting != size())
        resize(fitting);
    const QRect framed = frameGeometry();
    const QPoint inside(
        std::clamp(framed.left(), room.left(), std::max(room.left(), room.right() + 1 - framed.width())),
        std::clamp(framed.top(), room.top(), std::max(room.top(), room.bottom() + 1 - framed.height())));
    if (inside != framed.topLeft())
        move(inside);
}

void SettingsWindow::rebuildContentWhenItChanged()
{
    const SettingsWindowRoot::ContentIdentity identity = m_root.contentIdentity();
    if (identity == m_contentIdentity)
        return;
    m_contentIdentity = identity;
    // The old content goes first, so that its panes never answer a request
    // meant for the new ones.
    m_host->rebuild();
}

QWidget &SettingsWindow::content() const
{
    return *m_host->content();
}

QWidget *SettingsWindow::makeContent(QWidget *parent)
{
    switch (m_root.content()) {
    case SettingsWindowRoot::Content::updateRequired:
        return new UpdateRequiredView(m_updateNotice, parent);
    case SettingsWindowRoot::Content::settingsPanes:
        return new SettingsWorkspaceView({.appState = m_appState,
                                             .analytics = m_analytics,
                                             .defaults = m_defaults,
                                             .windowScope = SettingsWorkspaceModel::settingsWindowScope,
                                             .windowVisit = m_root},
            std::nullopt, m_panes, {}, parent);
    case SettingsWindowRoot::Content::signInNote:
        break;
    }
    return makeSettingsNotice(QStringLiteral("settingsSignInNote"), QStringLiteral("preferences-system"),
        tr("Sign in to change settings"), tr("Settings open once you're signed in to Quorell."));
}

} // namespace quorell
