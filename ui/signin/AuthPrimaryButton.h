#pragma once

#include "ui/design/StoneButton.h"

namespace quorell {

class AccessibilityAnnouncer;
class SmallSpinner;

// The filled main action of a sign-in form: full width, at least 34 high,
// its title or, while loading, a small progress indicator. Its accessible
// name stays the title; its value reads "In progress" while loading, and
// turning to loading announces the title with ", in progress". It never
// disables itself: the screen does where it must. Return is the screen's to
// route (the button is no default button).
class AuthPrimaryButton final : public StoneButton
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 34;

    // Made already loading, it announces nothing.
    AuthPrimaryButton(const QString &title, bool isLoading, AccessibilityAnnouncer &announcer,
        QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool loading);
    QString accessibleValue() const;

    QSize sizeHint() const override;

private:
    AccessibilityAnnouncer &m_announcer;
    QString m_title;
    bool m_isLoading = false;
    SmallSpinner *m_spinner;
};

} // namespace quorell
