#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// A body text line (14 px) in a given colour and weight, cut with an ellipsis.
class TvBodyMedium : public QWidget
{
    Q_OBJECT

public:
    explicit TvBodyMedium(const QString &text, QColor color = {}, QFont::Weight fontWeight = QFont::Normal,
                          QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    QFont::Weight fontWeight() const { return m_weight; }
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont bodyFont() const;

    QString m_text;
    QColor m_color;
    QFont::Weight m_weight;
};
