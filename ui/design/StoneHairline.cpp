#include "ui/design/StoneHairline.h"

#include "ui/design/StonePalette.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>

namespace quorell {

namespace {

// A decorative rule: screen readers skip it.
class HairlineAccessible final : public QAccessibleWidget
{
public:
    explicit HairlineAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Separator)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        return hidden;
    }
};

QAccessibleInterface *hairlineAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("quorell::StoneHairline") && object->isWidgetType())
        return new HairlineAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

StoneHairline::StoneHairline(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StoneHairline"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    static const bool installed = (QAccessible::installFactory(hairlineAccessible), true);
    Q_UNUSED(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StoneHairline::setContrast(ColorContrast contrast)
{
    if (contrast == m_contrast)
        return;
    m_contrast = contrast;
    update();
}

void StoneHairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const StoneColor color = m_contrast == ColorContrast::increased ? StoneColor::border : StoneColor::hairline;
    painter.fillRect(rect(), stoneColor(color, *this));
}

} // namespace quorell
