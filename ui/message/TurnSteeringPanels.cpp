/*
 * Builds the pieces the steering panels share: a header row with a round badge, and a text field
 * on a rounded surface. Both builders return a widget without a parent, which the caller has to
 * add to a layout or otherwise own. Their context argument only supplies the fonts.
 */
#include "ui/message/TurnSteeringPanels.h"

#include "ui/design/GrowingTextEdit.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/SymbolDisc.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A circle in the surface colour with the symbol on it.
class SteeringBadge final : public QWidget
{
public:
    SteeringBadge(QString symbol, int symbolSide, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
        , m_symbolSide(symbolSide)
    {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintSymbolDisc(painter, QRectF(rect()), m_symbol, surfaceSymbolDiscLook(*this, m_symbolSide));
    }

private:
    QString m_symbol;
    int m_symbolSide;
};

// The rounded surface behind a growing field.
class SteeringFieldFrame final : public QWidget
{
public:
    // Adding the editor to the layout makes the frame its parent, so the stored pointer stays good
    // as long as the frame keeps the editor.
    SteeringFieldFrame(GrowingTextEdit *editor, qreal cornerRadius)
        : m_editor(editor)
        , m_cornerRadius(cornerRadius)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(editor);
        // Focus given to the frame goes on to the editor, so callers can treat the two as one
        // field.
        setFocusProxy(editor);
        setCursor(Qt::IBeamCursor);
        // The frame takes the height its layout asks for, the editor's plus 12 above and 12 below,
        // and does not stretch beyond it.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::surface, *this));
        painter.drawPath(roundedShape(QRectF(rect()), m_cornerRadius));
    }

    // Reached by presses on the margin, where no child lies under the pointer.
    void mousePressEvent(QMouseEvent *event) override
    {
        m_editor->setFocus(Qt::MouseFocusReason);
        event->accept();
    }

private:
    GrowingTextEdit *m_editor;
    qreal m_cornerRadius;
};

} // namespace

QWidget *steeringHeader(const QString &symbol, int symbolSide, const QString &title, const QString &subtitle,
    const QWidget *context)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("steering-header"));
    auto *row = new QHBoxLayout(header);
    // No margin below: the space after the header comes from the layout it is put into.
    row->setContentsMargins(16, 8, 16, 0);
    row->setSpacing(12);
    row->addWidget(new SteeringBadge(symbol, symbolSide), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = timelineRowLabel(appBodyMedium(context), StoneColor::text);
    titleLabel->setText(title);
    texts->addWidget(titleLabel);
    QLabel *subtitleLabel = timelineRowLabel(appCaption(context), StoneColor::textTertiary);
    subtitleLabel->setText(subtitle);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    return header;
}

QWidget *steeringField(GrowingTextEdit *editor, qreal cornerRadius, const QWidget *context)
{
    // The font is set on the caller's own editor, replacing one set earlier.
    editor->setFont(appBody(context));
    return new SteeringFieldFrame(editor, cornerRadius);
}

} // namespace quorell
