/*
 * A row of buttons with no spacing, one per Segment, of which one key is the selected one.
 * SegmentButton paints from its owner's selected key, font size and height, so a change on the
 * owner needs only update or updateGeometry on each button. setSegments replaces every button
 * through rebuild, while setTexts renames the existing ones in place. A click on an unselected
 * segment stores its key and emits selectionChanged, and an AppColor change repaints them all.
 */
#include "widgets/segmented_control.h"

#include "app/app_color.h"
#include "ui/retire_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

class SegmentedControl::SegmentButton : public QAbstractButton
{
public:
    SegmentButton(SegmentedControl *owner, QString key, bool first, bool last)
        : QAbstractButton(owner), m_owner(owner), m_key(std::move(key)), m_first(first), m_last(last)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    QString key() const { return m_key; }
    void setEnds(bool first, bool last)
    {
        m_first = first;
        m_last = last;
    }

    QSize sizeHint() const override
    {
        QFont f = font();
        f.setPixelSize(m_owner->m_fontPixelSize);
        // The text width plus 16 px on each side, at the owner's height.
        return QSize(QFontMetrics(f).horizontalAdvance(text()) + 32, m_owner->m_height);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool selected = m_owner->m_selected == m_key;
        const QColor main = AppColor::main();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the last segment insets its right edge. The others reach past their widget, where
        // the line is clipped, so the next segment's left edge draws the single line between them.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, m_last ? -0.5 : 0.5, -0.5);
        constexpr qreal radius = 4;
        QPainterPath path;
        // Winding fill lets the added squares merge with the rounded rectangle when simplified.
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(box, radius, radius);
        // Square the inner corners so neighbouring segments meet in a straight line.
        if (!m_first)
            path.addRect(QRectF(box.left(), box.top(), radius * 2, box.height()));
        if (!m_last)
            path.addRect(QRectF(box.right() - radius * 2, box.top(), radius * 2, box.height()));
        // Merges the shapes into one outline, so the added squares' inner edges are not stroked.
        path = path.simplified();
        painter.fillPath(path, selected ? main : QColor(Qt::white));
        painter.setPen(QPen(main, 1));
        painter.drawPath(path);
        QFont f = font();
        f.setPixelSize(m_owner->m_fontPixelSize);
        painter.setFont(f);
        painter.setPen(selected ? QColor(Qt::white) : main);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    SegmentedControl *m_owner;
    QString m_key;
    bool m_first;
    bool m_last;
};

SegmentedControl::SegmentedControl(QWidget *parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, [this] {
        for (SegmentButton *button : std::as_const(m_buttons))
            button->update();
    });
}

void SegmentedControl::setSegments(const QList<Segment> &segments)
{
    m_segments = segments;
    // The selection stays if its key is still present. Otherwise it moves to the first key, or to
    // empty when there are no segments: "b" with new segments a and c becomes "a".
    bool known = false;
    for (const Segment &segment : segments)
        known = known || segment.key == m_selected;
    if (!known)
        m_selected = segments.isEmpty() ? QString() : segments.first().key;
    rebuild();
}

void SegmentedControl::setTexts(const QStringList &texts)
{
    // Only as many texts as both lists hold are applied; the buttons match the segments in order
    // after rebuild.
    for (qsizetype i = 0; i < m_segments.size() && i < texts.size(); ++i) {
        m_segments[i].text = texts.at(i);
        m_buttons.at(i)->setText(texts.at(i));
        m_buttons.at(i)->setAccessibleName(texts.at(i));
        m_buttons.at(i)->updateGeometry();
    }
}

// Emits nothing. A key no segment has leaves every button unselected.
void SegmentedControl::setSelectedKey(const QString &key)
{
    m_selected = key;
    for (SegmentButton *button : std::as_const(m_buttons))
        button->update();
}

void SegmentedControl::setSegmentHeight(int height)
{
    m_height = height;
    for (SegmentButton *button : std::as_const(m_buttons))
        button->updateGeometry();
}

void SegmentedControl::setFontPixelSize(int pixelSize)
{
    m_fontPixelSize = pixelSize;
    for (SegmentButton *button : std::as_const(m_buttons))
        button->updateGeometry();
}

// The first button with that key, or nullptr.
QAbstractButton *SegmentedControl::segmentButton(const QString &key) const
{
    for (SegmentButton *button : m_buttons) {
        if (button->key() == key)
            return button;
    }
    return nullptr;
}

void SegmentedControl::rebuild()
{
    for (SegmentButton *button : std::as_const(m_buttons))
        retireWidget(button); // it may be the one whose click led here
    m_buttons.clear();
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        const Segment &segment = m_segments.at(i);
        // The first and last flags decide the rounded ends; a single segment is both and rounded
        // at each end.
        auto *button = new SegmentButton(this, segment.key, i == 0, i == m_segments.size() - 1);
        button->setObjectName(QStringLiteral("segment_") + segment.key);
        button->setText(segment.text);
        button->setAccessibleName(segment.text);
        connect(button, &QAbstractButton::clicked, this, [this, key = segment.key] {
            // A click on the selected segment emits nothing.
            if (key == m_selected)
                return;
            setSelectedKey(key);
            Q_EMIT selectionChanged(key);
        });
        m_layout->addWidget(button);
        m_buttons.append(button);
    }
}
