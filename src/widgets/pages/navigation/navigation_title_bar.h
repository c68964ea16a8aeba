#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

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

// A control of the title bar that acts when pressed: by the pointer, by Space once it has the focus
// (Tab), or by assistive technology's press. pressedAt tells where a menu it opens goes beside: the
// pointer, or the control's centre when no pointer pressed it.
class TitleButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TitleButton(QWidget *parent = nullptr);

Q_SIGNALS:
    void pressedAt(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // The keyboard focus, as a dotted ring just inside rect, once the keyboard moved it.
    void paintFocus(QPainter &painter, const QRectF &rect, const QColor &color) const;

private:
    std::optional<QPoint> m_pointer; // while a pointer press is handled
};

// The site selector: the selected site's name on a pill in the main colour.
class SitePill : public TitleButton
{
    Q_OBJECT

public:
    explicit SitePill(QWidget *parent = nullptr);
    void setSiteName(const QString &name);
    QString siteName() const { return m_name; }
    QSize sizeHint() const override { return {126, 31}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};

// A 21 x 21 icon of the title bar that acts when pressed, tinted in one colour.
class TitleIcon : public TitleButton
{
    Q_OBJECT

public:
    // nameKey: the localisation key of what the icon does, read by assistive technology.
    TitleIcon(const QString &objectName, const QString &nameKey, QWidget *parent = nullptr);
    void setImage(const QString &name);
    QString image() const { return m_image; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {21, 21}; }

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_image;
    QColor m_color;
};

// The news icon: a 21 x 21 picture in the main colour with a small red dot at its upper right. It has
// no action.
class NewsIcon : public QWidget
{
    Q_OBJECT

public:
    explicit NewsIcon(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {21, 21}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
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
    NewsIcon *newsIcon() const { return m_news; }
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
    NewsIcon *m_news = nullptr;
    TitleIcon *m_user = nullptr;
    TitleIcon *m_language = nullptr;
    QWidget *m_separator = nullptr;
};
