#pragma once

#include "pages/zorvektools/zorvektools_page_state.h"
#include "utils/window_watch.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class ZorvektoolsResultTable;

// A mock-up of a tool that scans IP ranges for miners and configures them. It sends nothing and
// stores nothing: its controls change the page's own state, and the page redraws from that state.
// The result table is as high as the window less 320 and follows every resize of the window.
class ZorvektoolsPage : public QWidget
{
    Q_OBJECT

public:
    // The window height the rest of the page takes.
    static constexpr int heightAboveTable = 320;

    explicit ZorvektoolsPage(QWidget *parent = nullptr);

    const ZorvektoolsPageState &state() const { return m_state; }
    ZorvektoolsResultTable *table() const { return m_table; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *headerWidget();
    QWidget *listViewWidget();
    QWidget *settingsPanel();
    QWidget *poolRow(int row);
    QWidget *optionsRow();
    QWidget *checksRow();
    QCheckBox *optionBox(const QString &text, const QString &name, QWidget *parent);
    QComboBox *combo(ZorvektoolsPageState::Combo which, const QStringList &entries, const QString &placeholder,
                     const QString &name, QWidget *parent);
    void redraw();
    void windowResized();
    void fitTableHeight();

    ZorvektoolsPageState m_state;
    QCheckBox *m_ipRangesBox = nullptr;
    QListWidget *m_ipRangeList = nullptr;
    QList<QCheckBox *> m_poolBoxes;
    QList<QButtonGroup *> m_poolModes;
    // The third pool row's box and the six option boxes: one flag.
    QList<QCheckBox *> m_optionBoxes;
    QList<std::pair<ZorvektoolsPageState::Combo, QComboBox *>> m_combos;
    ZorvektoolsResultTable *m_table = nullptr;
    WindowWatch m_windowWatch{QEvent::Resize, [this] { windowResized(); }};
};
