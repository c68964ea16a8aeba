#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The notice's round icon: a 40 px circle in the theme colour at alpha 20 with the sign drawn in
// the icon colour. The sign beats from 14 to 19 px every 1200 ms while the icon is shown.
class InfoToastIcon : public QWidget
{
    Q_OBJECT

public:
    enum class Sign { Check, Exclamation };

    InfoToastIcon(Sign sign, const QColor &themeColor, const QColor &iconColor, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {40, 40}; }
    Sign sign() const { return m_sign; }
    qreal signSize() const { return m_signSize; }
    void stop();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Sign m_sign;
    QColor m_themeColor;
    QColor m_iconColor;
    qreal m_signSize = 14;
    QVariantAnimation *m_beat = nullptr;
};
