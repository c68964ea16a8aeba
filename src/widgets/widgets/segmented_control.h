#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;

// Two to four keyed segments side by side, one of them selected and drawn in the main colour.
// The segments show the texts the page passes, exactly (no blanks are added). A click on another
// segment selects it and emits selectionChanged once; setting the selection from code emits
// nothing. Each segment is a button named "segment_" + key.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        QString key;
        QString text;
    };

    explicit SegmentedControl(QWidget *parent = nullptr);

    // Replaces the segments; the first is selected unless the selected key is among them.
    void setSegments(const QList<Segment> &segments);
    // New texts for the segments in the same order (after a language change).
    void setTexts(const QStringList &texts);
    QList<Segment> segments() const { return m_segments; }

    QString selectedKey() const { return m_selected; }
    void setSelectedKey(const QString &key);

    // Height and font size of the segments.
    void setSegmentHeight(int height);
    void setFontPixelSize(int pixelSize);

    QAbstractButton *segmentButton(const QString &key) const;

Q_SIGNALS:
    void selectionChanged(const QString &key);

private:
    class SegmentButton;
    void rebuild();

    QHBoxLayout *m_layout = nullptr;
    QList<Segment> m_segments;
    QList<SegmentButton *> m_buttons;
    QString m_selected;
    int m_height = 32;
    int m_fontPixelSize = 14;
};
