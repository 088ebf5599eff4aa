#pragma once

#include "ui/design/Typography.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class TypographyManager;

// Holds a window's content and makes it anew from the factory whenever the
// typography key changes, so every font token is read again. The content and
// whatever sits in it are set in the host's typography (typographyOf).
class TypographyKeyedHost final : public QWidget
{
    Q_OBJECT

public:
    // Makes the content as a child of the parent given, the host.
    using Factory = std::function<QWidget *(QWidget *parent)>;

    TypographyKeyedHost(TypographyManager &typography, Factory factory, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    const TypographySelection &selection() const;
    // Makes the content anew at once for another reason than typography,
    // the old content deleted first; never from inside the content.
    void rebuild();

private:
    void rebuildWhenKeyChanged();
    void replaceContent(bool deleteOldFirst);

    TypographyManager &m_typography;
    Factory m_factory;
    QString m_key;
    QWidget *m_content = nullptr;
};

} // namespace quorell
