#pragma once

#include <QWidget>

// A white card with rounded corners, painted rather than styled so the widgets on it keep their
// own look. Toasts, the pages' cards and the container detail view's top bar stand on it.
class RoundedCard : public QWidget
{
public:
    enum class Corners { All, Top };

    explicit RoundedCard(QWidget *parent = nullptr, qreal radius = 10, Corners corners = Corners::All);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    Corners m_corners;
};
