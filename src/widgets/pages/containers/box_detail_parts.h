#pragma once

// The parts of the container detail view below its top bar: the target selector, the environment
// strip and the panel of one cooling circuit. Each shows the details it is given (null while none
// are held) and the selector values the view hands it; none of them sends anything.

#include "pages/containers/box_detail_texts.h"

#include <QComboBox>
#include <QWidget>

#include <array>

class BoxCircuitBody;
class BoxTagWidget;
class QLabel;

// A target selector: "25℃" to "45℃" with the bare numbers as values, the placeholder while its
// value is none of them. A pick, even of the shown item, is reported by activated().
class BoxTempSelector : public QComboBox
{
    Q_OBJECT

public:
    explicit BoxTempSelector(BoxBoard board, QWidget *parent = nullptr);

    BoxBoard board() const { return m_board; }
    // Shows the item whose value is value, or the placeholder.
    void showValue(const QString &value);
    void retranslate();

private:
    BoxBoard m_board;
};

class BoxEnvStrip : public QWidget
{
    Q_OBJECT

public:
    explicit BoxEnvStrip(QWidget *parent = nullptr);

    void setDetails(const BoxDetailsEntity *details);
    void retranslate();
    BoxTempSelector *selector() const { return m_selector; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *label(const QString &objectName);

    const BoxDetailsEntity *m_details = nullptr;
    std::array<BoxTagWidget *, 8> m_tags{}; // by StripFigure
    std::array<BoxTagWidget *, 2> m_leakTags{};
    QList<QLabel *> m_labels;                       // retranslated by objectName
    QList<std::pair<QString, QString>> m_labelKeys; // key and suffix per label
    QLabel *m_title = nullptr;
    QLabel *m_remote = nullptr;
    BoxTempSelector *m_selector = nullptr;
};

class BoxCircuitPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BoxCircuitPanel(BoxBoard circuit, QWidget *parent = nullptr);

    void setDetails(const BoxDetailsEntity *details);
    void retranslate();
    void applyColours();
    BoxTempSelector *selector() const { return m_selector; }
    BoxCircuitBody *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BoxBoard m_circuit;
    const BoxDetailsEntity *m_details = nullptr;
    QLabel *m_tag = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_remote = nullptr;
    BoxTempSelector *m_selector = nullptr;
    BoxCircuitBody *m_body = nullptr;
};
