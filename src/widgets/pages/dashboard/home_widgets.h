#pragma once

// The dashboard's drawn parts: white panel boxes, summary cards and the bars of the status panels.
// Each is made once and changed in place by the page.

#include "list_page/load_failure.h"
#include "pages/dashboard/home_cards.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <optional>

class LoadFailureNotice;

// A plain-text label in one colour and pixel size, on one line (cut with an ellipsis when elide).
class HomeText : public QLabel
{
    Q_OBJECT

public:
    HomeText(const QString &objectName, QRgb color, int pixelSize, bool bold, QWidget *parent);
    void setColor(const QColor &color);
    // The text, cut with an ellipsis to the label's width. A keptEnd that the text ends with (a
    // unit) stays whole: the part before it is cut instead.
    void setElidedText(const QString &text, const QString &keptEnd = {});
    QString fullText() const { return m_full; }
    int textWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyElision();
    QString m_full;
    QString m_keptEnd;
    bool m_elide = false;
};

// A white box with rounded corners and its title at the top left.
class HomePanelBox : public QWidget
{
    Q_OBJECT

public:
    HomePanelBox(const QString &objectName, const QString &titleKey, QWidget *parent);
    HomeText *title() const { return m_title; }
    void retranslate();
    // Says under the title that what the panel shows failed to load; none: its figures show.
    void setFailure(const std::optional<LoadFailure> &failure);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The room of what the panel shows of the figures, where a failure is said: below the title and
    // clear of whatever else the panel shows at all times.
    virtual QRect contentRoom() const;
    // Puts the failure notice in the content room; a panel whose parts move calls it after them.
    void placeFailure();

private:
    QString m_titleKey;
    HomeText *m_title;
    LoadFailureNotice *m_failure = nullptr;
};

// A bar of the status panels: one colour or a gradient, with fully rounded ends or rounded top
// corners only.
class HomeBar : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { Rounded, TopRounded };
    HomeBar(const QString &objectName, QColor color, QWidget *parent);
    // A gradient from dark to light, dark at the right end when darkRight.
    void setGradient(QColor dark, QColor light, bool darkRight);
    void setShape(Shape shape, double radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QColor m_light;
    bool m_gradient = false;
    bool m_darkRight = true;
    Shape m_shape = Shape::Rounded;
    double m_radius = 0;
};

// A summary card: the icon on its tinted tile, the value line and the subtitle.
class HomeCard : public QWidget
{
    Q_OBJECT

public:
    HomeCard(int index, QWidget *parent);

    // What the card shows; an empty value hides the value line.
    void setContent(const HomeCards::Card &card);
    // Places the tile and the texts for the window height H.
    void place(double H);

    QString image() const { return m_image; }
    QColor tint() const { return m_tint; }
    HomeText *valueLabel() const { return m_value; }
    HomeText *subtitleLabel() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_tint;
    QString m_image;
    HomeText *m_value;
    HomeText *m_subtitle;
    double m_H = 720;
    QRectF m_tile;
};
