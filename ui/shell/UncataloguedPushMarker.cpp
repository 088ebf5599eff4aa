#include "ui/shell/UncataloguedPushMarker.h"

#include "viewmodels/shell/UncataloguedPushes.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

// Carries a stack's registry as a child of the stack, where its pages find
// it by walking up their parents.
class UncataloguedPushesSlot final : public QObject
{
public:
    using QObject::QObject;
    QPointer<UncataloguedPushes> registry;
};

// The marked widget's token; it registers itself whenever the widget shows.
class UncataloguedPushToken final : public QObject
{
public:
    explicit UncataloguedPushToken(QWidget &widget)
        : QObject(&widget)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (UncataloguedPushes *registry = uncataloguedPushes(*static_cast<QWidget *>(watched)))
                registry->registerToken(this);
        }
        return false;
    }
};

// These helpers have no meta-object of their own, so findChild cannot tell
// them from any other child.
template <typename T>
T *directChildOf(const QWidget &widget)
{
    for (QObject *child : widget.children()) {
        if (auto *match = dynamic_cast<T *>(child))
            return match;
    }
    return nullptr;
}

} // namespace

UncataloguedPushes *uncataloguedPushes(const QWidget &widget)
{
    for (const QWidget *at = &widget; at; at = at->parentWidget()) {
        if (const UncataloguedPushesSlot *slot = directChildOf<UncataloguedPushesSlot>(*at))
            return slot->registry;
    }
    return nullptr;
}

void setUncataloguedPushes(QWidget &stack, UncataloguedPushes *registry)
{
    UncataloguedPushesSlot *slot = directChildOf<UncataloguedPushesSlot>(stack);
    if (!slot)
        slot = new UncataloguedPushesSlot(&stack);
    slot->registry = registry;
}

void marksUncataloguedPush(QWidget &widget)
{
    if (!directChildOf<UncataloguedPushToken>(widget))
        new UncataloguedPushToken(widget);
}

} // namespace quorell
