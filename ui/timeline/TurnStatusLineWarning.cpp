/*
 * Builds the whole warning once in the constructor; present() afterwards changes just the sentence
 * and which buttons are visible. Clicks are passed on as the two signals, so what stopping or
 * showing details means is left to the receiver. The bar and the icon are hidden from
 * accessibility because they repeat in colour and shape what the title says in words.
 */
#include "ui/timeline/TurnStatusLineWarning.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/Symbols.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int statusLineWarningBarWidth = 2;

// A bar in the error colour of the appearance it is drawn in.
class TurnStatusWarningBar final : public QWidget
{
public:
    TurnStatusWarningBar()
    {
        setObjectName(QStringLiteral("status-line-warning-bar"));
        setFixedWidth(statusLineWarningBarWidth);
        // The bar has no content to give it a height, so it expands to that of the text column
        // beside it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        hideFromAccessibility(*this);
    }

protected:
    // The colour is looked up at each paint, so the bar stores none that could go stale.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), stoneColor(StoneColor::error, *this)); }
};

// Returned without a parent: the layout it is added to takes it over. The context widget is used
// for the font alone.
QWidget *statusLineWarningTitle(const QWidget *context)
{
    const QFont font = appFont(context, TextStyle::subheadline, FontWeight::semibold);
    auto *title = new QWidget;
    title->setObjectName(QStringLiteral("status-line-warning-title"));
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel;
    // The icon is sized by the font, so it grows with the text: an ascent of 14 gives a 14 by 14
    // label and pixmap.
    const int side = QFontMetrics(font).ascent();
    icon->setFixedSize(side, side);
    hideFromAccessibility(*icon);
    // The pixmap has its colour drawn in, so it must be made again for each scheme.
    followColorScheme(*icon, [icon, side](ColorScheme scheme) {
        icon->setPixmap(symbolIcon(u"exclamationmark.triangle", stoneColor(StoneColor::error, scheme))
                            .pixmap(side, side, QIcon::Normal, QIcon::On));
    });
    QLabel *text = timelineRowLabel(font, StoneColor::error);
    text->setText(QStringLiteral("Your stop wasn't confirmed"));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return title;
}

} // namespace

TurnStatusLineWarning::TurnStatusLineWarning(QWidget *parent)
    : QWidget(parent)
    , m_sentence(timelineRowLabel(appSubheadline(this), StoneColor::text))
    , m_stopAgain(new PrimaryButton(QStringLiteral("Stop again"), 8))
    , m_details(new TextLinkButton(QStringLiteral("Details")))
{
    setObjectName(QStringLiteral("TurnStatusLineWarning"));
    m_sentence->setObjectName(QStringLiteral("status-line-warning-sentence"));
    m_stopAgain->setObjectName(QStringLiteral("status-line-stop-again"));
    m_details->setObjectName(QStringLiteral("status-line-details"));

    auto *buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("status-line-warning-actions"));
    buttons->setFont(appFootnote(this));
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 4, 0, 0);
    buttonRow->setSpacing(12);
    buttonRow->addWidget(m_stopAgain, 0, Qt::AlignVCenter);
    buttonRow->addWidget(m_details, 0, Qt::AlignVCenter);
    buttonRow->addStretch(1);

    // The column belongs to no widget while it is filled; its widgets get their parent when
    // addLayout() puts it into the row of this widget.
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(statusLineWarningTitle(this));
    column->addWidget(m_sentence);
    column->addWidget(buttons);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new TurnStatusWarningBar);
    row->addLayout(column, 1);

    connect(m_stopAgain, &QAbstractButton::clicked, this, &TurnStatusLineWarning::stopAgainClicked);
    connect(m_details, &QAbstractButton::clicked, this, &TurnStatusLineWarning::detailsClicked);
}

// A hidden button takes no room in its row, so without Stop again, Details moves to the leading
// edge. For the name "Scout" the sentence reads "Scout may still be working."; the name is used as
// given, with no fallback for an empty one.
void TurnStatusLineWarning::present(const QString &agentName, bool stopAgain, bool details)
{
    m_sentence->setText(agentName + QStringLiteral(" may still be working."));
    m_stopAgain->setVisible(stopAgain);
    m_details->setVisible(details);
}

} // namespace quorell
