/*
 * Paints a plus that opens a menu with two ways to attach, and swaps it for a spinner during an
 * upload. The menu actions are connected once and look up their callbacks in m_inputs when
 * triggered. setInputs() replaces those callbacks and the state together, then sets the enabled
 * state, the spinner and the repaint from it.
 */
#include "ui/composer/ComposerAttachButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/PlainToolTip.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

namespace quorell {

ComposerAttachButton::ComposerAttachButton(QWidget *parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
    , m_spinner(new SmallSpinner(this))
{
    setObjectName(QStringLiteral("composer-attach"));
    const QString label = QCoreApplication::translate("ComposerAttachButton", "Attach");
    setAccessibleName(label);
    setToolTip(plainToolTip(label));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(side, side);
    opensMenuOnPress(*this);
    setMenu(m_menu);
    m_menu->setObjectName(QStringLiteral("composer-attach-menu"));

    // The actions call the callbacks the owner passed last.
    QAction *photos = m_menu->addAction(symbolIcon(u"photo", stoneColor(StoneColor::text, *this)),
        QCoreApplication::translate("ComposerAttachButton", "Photo Library"));
    photos->setObjectName(QStringLiteral("composer-attach-photos"));
    connect(photos, &QAction::triggered, this, [this] {
        // An owner may leave a callback empty; calling an empty std::function would throw.
        if (m_inputs.onPhotoLibrary)
            m_inputs.onPhotoLibrary();
    });
    QAction *files = m_menu->addAction(symbolIcon(u"doc", stoneColor(StoneColor::text, *this)),
        QCoreApplication::translate("ComposerAttachButton", "Choose File…"));
    files->setObjectName(QStringLiteral("composer-attach-files"));
    connect(files, &QAction::triggered, this, [this] {
        if (m_inputs.onChooseFile)
            m_inputs.onChooseFile();
    });

    // The spinner lies over the middle of the button, so the mouse has to pass through it.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Placing it once is enough, as the button's size is fixed.
    m_spinner->move((side - SmallSpinner::side) / 2, (side - SmallSpinner::side) / 2);
    m_spinner->hide();
    // Puts the button into the default state by the same path as later changes.
    setInputs({});
}

void ComposerAttachButton::setInputs(const ComposerAttachButtonInputs &inputs)
{
    m_inputs = inputs;
    // Enabled state and spinner are set separately, because the rules can disable the button for a
    // state that is not uploading.
    setEnabled(!isAttachDisabled(inputs.state));
    m_spinner->setVisible(inputs.state.isUploading);
    update();
}

QSize ComposerAttachButton::sizeHint() const
{
    return {side, side};
}

QSize ComposerAttachButton::minimumSizeHint() const
{
    return sizeHint();
}

void ComposerAttachButton::paintEvent(QPaintEvent *)
{
    // Painted here, without the style's frame or menu arrow.
    if (m_inputs.state.isUploading)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed, and the opacity also applies to the focus ring below.
    painter.setOpacity(!isEnabled() ? 0.4 : isDown() ? 0.6 : 1.0);
    // The symbol at the body font's size.
    const int symbol = QFontMetrics(appBody(this)).height();
    // Centred with whole-number division: a symbol 17 high in the 30 side starts at 6 and leaves 7
    // on the far side.
    const QRect area((width() - symbol) / 2, (height() - symbol) / 2, symbol, symbol);
    symbolIcon(u"plus", stoneColor(StoneColor::textSecondary, *this)).paint(&painter, area);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 6, *this);
}

} // namespace quorell
