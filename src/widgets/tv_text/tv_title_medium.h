#pragma once

#include <QColor>
#include <QWidget>

// A title line (16 px, medium weight) cut with an ellipsis, with space above and below.
class TvTitleMedium : public QWidget
{
    Q_OBJECT

public:
    explicit TvTitleMedium(const QString &text, QColor color = {}, int spaceAbove = 0, int spaceBelow = 0,
                           QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    int spaceAbove() const { return m_spaceAbove; }
    int spaceBelow() const { return m_spaceBelow; }
    // What is drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;

    QString m_text;
    QColor m_color;
    int m_spaceAbove;
    int m_spaceBelow;
};
