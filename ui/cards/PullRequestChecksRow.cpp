/*
 * Shows the state of a pull request's CI checks as one line: a spinner while the first result
 * loads, then an icon with text, or nothing at all. The constructor and setPullRequest start loads
 * on the model, whose changed signal leads back to render. There the summary's state string picks
 * the symbol, color and wording through three static helpers, which have to agree on the states
 * they know. The row controls its own visibility and emits changed after each render.
 */
#include "ui/cards/PullRequestChecksRow.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

PullRequestChecksRow::PullRequestChecksRow(QString repo, qint64 pullNumber, QString wyrleId, Services services,
    QWidget *parent)
    : QWidget(parent)
    , m_repo(std::move(repo))
    , m_pullNumber(pullNumber)
    , m_wyrleId(std::move(wyrleId))
    , m_model(new PullRequestChecksModel(services, this))
    , m_progress(new QWidget(this))
    , m_status(new QWidget(this))
{
    setObjectName(QStringLiteral("PullRequestChecksRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_progress->setObjectName(QStringLiteral("checksProgress"));
    auto *progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    progressRow->addWidget(new SmallSpinner(m_progress));
    QLabel *checking = timelineRowLabel(appCaption(this), StoneColor::textSecondary, m_progress);
    checking->setText(QCoreApplication::translate("PullRequestChecksRow", "Checking CI…"));
    progressRow->addWidget(checking, 1);
    column->addWidget(m_progress);

    m_status->setObjectName(QStringLiteral("checksStatus"));
    auto *statusRow = new QHBoxLayout(m_status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(8);
    m_statusIcon = new QLabel(m_status);
    m_statusIcon->setObjectName(QStringLiteral("checksStatusIcon"));
    // Icon and text are both hidden from assistive tools because render puts the whole sentence on
    // m_status as its accessible name.
    hideFromAccessibility(*m_statusIcon);
    statusRow->addWidget(m_statusIcon, 0, Qt::AlignVCenter);
    m_statusText = timelineRowLabel(appCaption(this), StoneColor::textTertiary, m_status);
    m_statusText->setObjectName(QStringLiteral("checksStatusText"));
    hideFromAccessibility(*m_statusText);
    statusRow->addWidget(m_statusText, 1);
    column->addWidget(m_status);
    // The icon is a pixmap tinted when it is rendered, so it can't follow a new color scheme by
    // itself and has to be drawn again. render uses both the icon and the text label, so this
    // comes after both are created.
    followColorScheme(*m_statusIcon, [this](ColorScheme) { render(); });
    connect(m_model, &PullRequestChecksModel::changed, this, &PullRequestChecksRow::render);

    // Settles which parts are visible before the load starts; without a summary or a running load
    // the whole row hides.
    render();
    startLoad();
}

PullRequestChecksRow::~PullRequestChecksRow() = default;

// Identifies what is being loaded, from all three inputs: id "w1", repo "org/app" and number 42
// give "w1|org/app#42".
QString PullRequestChecksRow::loadKey() const
{
    return m_wyrleId + u'|' + m_repo + u'#' + QString::number(m_pullNumber);
}

void PullRequestChecksRow::setPullRequest(QString repo, qint64 pullNumber, QString wyrleId)
{
    // The old key has to be built before the members are overwritten. Setting the same pull
    // request again then starts no second load.
    const QString before = loadKey();
    m_repo = std::move(repo);
    m_pullNumber = pullNumber;
    m_wyrleId = std::move(wyrleId);
    if (loadKey() != before)
        startLoad();
}

void PullRequestChecksRow::startLoad()
{
    m_model->load(m_repo, m_pullNumber, m_wyrleId);
}

// Chooses between three displays. A summary in any state but "none" shows the status, even while
// the model is loading; no summary during a load shows the spinner; everything else, including a
// summary of "none", hides the row.
void PullRequestChecksRow::render()
{
    const std::optional<PullRequestChecksSummary> &summary = m_model->summary();
    const bool showsStatus = summary && summary->state != u"none";
    const bool showsProgress = !showsStatus && m_model->isLoading() && !summary;
    if (showsStatus) {
        const QString text = statusText(*summary);
        m_statusText->setText(text);
        const QColor ink = stoneColor(statusColor(summary->state), *this);
        m_statusIcon->setPixmap(symbolIcon(symbolName(summary->state), ink).pixmap(12, 12));
        m_status->setAccessibleName(
            QCoreApplication::translate("PullRequestChecksRow", "Continuous integration. %1").arg(text));
    }
    m_status->setVisible(showsStatus);
    m_progress->setVisible(showsProgress);
    // Hiding the row itself, and not just its two parts, lets a surrounding layout close the gap.
    setVisible(showsStatus || showsProgress);
    // Emitted on every render, even if nothing visible changed, so a listener must not cause
    // another render in response.
    Q_EMIT changed();
}

// A state not listed here gets the clock, which matches the "Checks queued" wording that
// statusText falls back to.
QString PullRequestChecksRow::symbolName(const QString &state)
{
    if (state == u"passed")
        return QStringLiteral("checkmark.seal.fill");
    if (state == u"failed")
        return QStringLiteral("xmark.octagon.fill");
    if (state == u"running")
        return QStringLiteral("arrow.triangle.2.circlepath");
    if (state == u"unavailable")
        return QStringLiteral("exclamationmark.triangle.fill");
    return QStringLiteral("clock");
}

// A passed state has no branch and shares the quiet fallback color with queued checks; the symbol
// and the text tell them apart.
StoneColor PullRequestChecksRow::statusColor(const QString &state)
{
    if (state == u"failed")
        return StoneColor::error;
    if (state == u"running")
        return StoneColor::accent;
    if (state == u"unavailable")
        return StoneColor::textSecondary;
    return StoneColor::textTertiary;
}

// Passed and running show passed out of total, while failed shows only the failures: 3 of 5 passed
// while running gives "Checks running (3/5)", and 2 failures give "Checks failed (2 failing)".
QString PullRequestChecksRow::statusText(const PullRequestChecksSummary &summary)
{
    const QString &state = summary.state;
    if (state == u"passed")
        return u"Checks passed ("_qs + QString::number(summary.passed) + u'/' + QString::number(summary.total) + u')';
    if (state == u"failed")
        return u"Checks failed ("_qs + QString::number(summary.failed) + u" failing)"_qs;
    if (state == u"running")
        return u"Checks running ("_qs + QString::number(summary.passed) + u'/' + QString::number(summary.total) + u')';
    if (state == u"unavailable")
        return QStringLiteral("Checks unavailable");
    return QStringLiteral("Checks queued");
}

} // namespace quorell
