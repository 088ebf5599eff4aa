/*
 * Builds the sheet for renaming a thread and reports the new name once. The button follows
 * canRename() at each edit, and rename() checks it again before it emits renamed and accepts the
 * dialog. Cancel rejects without a signal. The widgets above the sheet's own code draw its bars,
 * lines and field in stone colours.
 */
#include "ui/shell/RenameThreadSheet.h"

#include "ui/design/PrimaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A block filled with one stone colour, resolved at every paint so that it
// follows the appearance.
class RenameSheetFill final : public QWidget
{
public:
    // The colour is stored as a StoneColor, not as a resolved colour, which is what lets each
    // paint look it up afresh.
    RenameSheetFill(StoneColor color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), stoneColor(m_color, *this)); }

private:
    StoneColor m_color;
};

// The name field's plain text on a rounded, bordered stone background.
class RenameSheetField final : public QLineEdit
{
public:
    RenameSheetField(const QString &text, QWidget *parent)
        : QLineEdit(text, parent)
    {
        // QLineEdit fills its base over the box painted first: the box shows through.
        QPalette colors = palette();
        colors.setColor(QPalette::Base, Qt::transparent);
        setPalette(colors);
    }

protected:
    // Paints the box first and lets QLineEdit draw its text, selection and caret on top. The inner
    // block ends the painter before the base class opens its own, as a widget can have only one
    // active painter at a time.
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            // A one-pixel pen is centred on its path, so the box is drawn in by half a pixel. In a
            // field 100 wide the sides lie at 0.5 and 99.5, and the strokes fill exactly 0 to 1
            // and 99 to 100; on the bare rectangle, half of each stroke would be cut off.
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            painter.fillPath(shape, stoneColor(StoneColor::background, *this));
            painter.setPen(QPen(stoneColor(StoneColor::border, *this), 1));
            painter.drawPath(shape);
        }
        QLineEdit::paintEvent(event);
    }
};

QWidget *renameSheetHairline(QWidget *parent)
{
    auto *line = new RenameSheetFill(StoneColor::hairline, parent);
    line->setFixedHeight(1);
    return line;
}

} // namespace

// Stacks title bar, name section and button bar without margins or spacing, so that the bars reach
// the edges and only the hairlines separate them. The title fills the field as the starting name.
RenameThreadSheet::RenameThreadSheet(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RenameThreadSheet"));
    setWindowTitle(QStringLiteral("Rename Thread"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(440);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleBar = new RenameSheetFill(StoneColor::selection, this);
    titleBar->setFixedHeight(44);
    auto *titleLabel = new QLabel(QStringLiteral("Rename Thread"), titleBar);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(appSubheadlineMedium(this));
    titleLabel->setAlignment(Qt::AlignCenter);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(titleLabel);
    column->addWidget(titleBar);
    column->addWidget(renameSheetHairline(this));

    auto *section = new QVBoxLayout;
    section->setContentsMargins(16, 16, 16, 16);
    section->setSpacing(4);
    auto *caption = new QLabel(QStringLiteral("Name"), this);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(appFont(this, TextStyle::caption, FontWeight::semibold));
    setStoneRole(*caption, QPalette::WindowText, StoneColor::textSecondary);
    section->addWidget(caption);
    m_field = new RenameSheetField(title, this);
    m_field->setObjectName(QStringLiteral("rename-thread-name"));
    m_field->setAccessibleName(QStringLiteral("Name"));
    m_field->setPlaceholderText(QStringLiteral("Name"));
    // The field paints its own rounded border, so the style's frame is switched off; the side
    // margins then keep the text clear of the corners.
    m_field->setFrame(false);
    m_field->setTextMargins(12, 0, 12, 0);
    m_field->setMinimumHeight(36);
    section->addWidget(m_field);
    column->addLayout(section);
    column->addWidget(renameSheetHairline(this));

    auto *buttonBar = new RenameSheetFill(StoneColor::selection, this);
    buttonBar->setFixedHeight(52);
    auto *buttons = new QHBoxLayout(buttonBar);
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->setSpacing(8);
    // The stretch takes the spare width and pushes both buttons to the right.
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttonBar);
    cancel->setObjectName(QStringLiteral("rename-thread-cancel"));
    // Keeps Return from pressing Cancel when Cancel has the focus.
    cancel->setAutoDefault(false);
    m_renameButton = new PrimaryButton(QStringLiteral("Rename"), 6, buttonBar);
    m_renameButton->setObjectName(QStringLiteral("rename-thread-rename"));
    // Return reaches the default button whether or not the field has focus;
    // the field's own submit is not wired, so one press renames once.
    m_renameButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_renameButton);
    column->addWidget(buttonBar);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_renameButton, &QPushButton::clicked, this, &RenameThreadSheet::rename);
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_renameButton->setEnabled(canRename()); });
    // The field got its text before textChanged was connected, so the first state is set by hand:
    // an empty title starts with Rename disabled.
    m_renameButton->setEnabled(canRename());
}

// Trimming only decides whether there is a name at all: "   " is refused, while " Plan " is
// accepted and sent with its spaces.
bool RenameThreadSheet::canRename() const
{
    return !m_field->text().trimmed().isEmpty();
}

// m_renamed is set before the signal, so a second click, or a call made while a receiver is still
// running, cannot report the name twice. accept() still runs on the sheet after the emit, so a
// receiver that discards the sheet must use deleteLater() rather than delete it directly.
void RenameThreadSheet::rename()
{
    if (!canRename() || m_renamed)
        return;
    m_renamed = true;
    Q_EMIT renamed(m_field->text());
    accept();
}

void RenameThreadSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The caret lands in the field; selecting the title is the field's own default.
    m_field->setFocus(Qt::OtherFocusReason);
}

// This fill shows only around the name section, since the title and button bars paint their own
// background over it.
void RenameThreadSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::surface, *this));
}

} // namespace quorell
