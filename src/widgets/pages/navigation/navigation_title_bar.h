#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

// The picture in the title bar's left corner.
class LogoButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit LogoButton(QWidget *parent = nullptr);
    void setImage(const QString &name);
    QString image() const { return m_image; }
    QSize sizeHint() const override { return {60, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_image;
};

// The selected site's latency: "<n>ms" and a signal icon, both in the colour of its band.
class LatencyView : public QWidget
{
    Q_OBJECT

public:
    explicit LatencyView(QWidget *parent = nullptr);
    // hasSite false shows "0ms" in green.
    void setLatency(bool hasSite, qint64 milliseconds);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    // The band colour of a latency in milliseconds.
    static QColor bandColor(qint64 milliseconds);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};

// The site selector: the selected site's name on a pill in the main colour.
class SitePill : public QWidget
{
    Q_OBJECT

public:
    explicit SitePill(QWidget *parent = nullptr);
    void setSiteName(const QString &name);
    QString siteName() const { return m_name; }
    QSize sizeHint() const override { return {126, 31}; }

Q_SIGNALS:
    // The primary button went down at globalPos.
    void pressed(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};

// A 21 x 21 icon of the title bar, tinted in one colour.
class TitleIcon : public QWidget
{
    Q_OBJECT

public:
    // nameKey: the localisation key of what the icon does, read by assistive technology.
    TitleIcon(const QString &objectName, const QString &nameKey, QWidget *parent = nullptr);
    void setImage(const QString &name);
    QString image() const { return m_image; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // A small red dot at the upper right (unread news).
    void setBadge(bool badge);
    QSize sizeHint() const override { return {21, 21}; }

Q_SIGNALS:
    void pressed(const QPoint &globalPos);
    void clicked();
    void hoveredChanged(bool hovered);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_image;
    QColor m_color;
    bool m_badge = false;
    bool m_pressedInside = false;
};

// The frame's 50 px title bar. It shows what the frame tells it and reports presses; the frame
// owns the state and decides what a press does.
class WindowDragArea;

class NavigationTitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 50;

    explicit NavigationTitleBar(QWidget *parent = nullptr);

    LogoButton *logo() const { return m_logo; }
    WindowDragArea *dragArea() const { return m_dragArea; }
    LatencyView *latency() const { return m_latency; }
    SitePill *sitePill() const { return m_sitePill; }
    TitleIcon *colorSwitch() const { return m_colorSwitch; }
    TitleIcon *newsIcon() const { return m_news; }
    TitleIcon *userIcon() const { return m_user; }
    TitleIcon *languageIcon() const { return m_language; }

    // Repaints every part that is drawn in the program colours.
    void refreshColors(bool userMenuOpen, bool languageHover);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LogoButton *m_logo = nullptr;
    WindowDragArea *m_dragArea = nullptr;
    LatencyView *m_latency = nullptr;
    SitePill *m_sitePill = nullptr;
    TitleIcon *m_colorSwitch = nullptr;
    TitleIcon *m_news = nullptr;
    TitleIcon *m_user = nullptr;
    TitleIcon *m_language = nullptr;
    QWidget *m_separator = nullptr;
};
