#pragma once

// The detail view of one container: a top bar with Back and Refresh over a scrolling list of the
// environment strip and the panels of cooling circuits A and B, with the three target selectors.
//
// The view loads its container's details itself. The container page shows it with showBox() and
// goes back to its list when backRequested() is emitted:
//
//     connect(detailView, &BoxDetailView::backRequested, page, [page] { page->showListMode(); });
//     detailView->showBox(siteId, QString::number(row->id));

#include "list_page/load_failure.h"
#include "models/box_details_entity.h"
#include "pages/containers/box_detail_texts.h"

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BoxCircuitPanel;
class BoxEnvStrip;
class LoadFailureNotice;
class BoxTempSelector;
class QScrollArea;

// The Refresh button: white with a grey label, filled with the main colour under the pointer.
class BoxRefreshButton : public QPushButton
{
    Q_OBJECT

public:
    explicit BoxRefreshButton(QWidget *parent = nullptr);
    bool isHovered() const { return m_hover; }
    void applyLook();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hover = false;
};

class BoxDetailView : public QWidget
{
    Q_OBJECT

public:
    // Asks the operator to confirm a target; answer(true) only after Ok.
    using ConfirmDialog =
        std::function<void(QWidget *context, const QString &title, std::function<void(bool confirmed)> answer)>;

    explicit BoxDetailView(QWidget *parent = nullptr);
    ~BoxDetailView() override;

    // Shows the view for one container of a site: the figures and selectors are cleared, then its
    // details are requested (no loading dialog).
    void showBox(const QString &siteId, const QString &boxId);
    // Back: clears the three selector values and emits backRequested().
    void back();
    // Reloads the details under the loading dialog, which closes whatever the outcome.
    void refresh();

    // Loads the details of a container of the shown site; done (optional) runs once the reply is in,
    // whatever it was.
    void getNetBoxDetails(const QString &id, std::function<void()> done = {});
    // Sends a confirmed target. On failure the board's selector goes back to `previous`.
    void getNetControlBoxSettemp(const QString &temp, BoxBoard board, const QString &previous);

    const std::optional<BoxDetailsEntity> &boxDetails() const { return m_boxDetails; }
    // The last details load of the shown container failed (said below the top bar until one succeeds).
    const std::optional<LoadFailure> &loadFailure() const { return m_loadFailure; }
    QString selectId() const { return m_selectId; }
    QString siteId() const { return m_siteId; }
    QString tempBoth() const { return m_tempBoth; }
    QString tempA() const { return m_tempA; }
    QString tempB() const { return m_tempB; }
    BoxTempSelector *selector(BoxBoard board) const;
    BoxEnvStrip *strip() const { return m_strip; }
    BoxCircuitPanel *panel(BoxBoard circuit) const;

    // The confirmation asked before a target is sent; an empty function restores the default.
    static void setConfirmDialog(ConfirmDialog dialog);

Q_SIGNALS:
    void backRequested();

private:
    void pick(BoxBoard board, int index);
    QString &field(BoxBoard board);
    void showFigures();
    void showSelectors();
    void showLoadFailure(std::optional<LoadFailure> failure);
    void retranslate();

    QString m_siteId;
    QString m_selectId;
    std::optional<BoxDetailsEntity> m_boxDetails;
    std::optional<LoadFailure> m_loadFailure;
    QString m_tempBoth;
    QString m_tempA;
    QString m_tempB;
    // Each entry and each Back starts a new visit; replies of an earlier visit are dropped.
    quint64 m_visit = 0;
    int m_refreshing = 0; // refreshes whose reply is still out

    QPushButton *m_back = nullptr;
    BoxRefreshButton *m_refresh = nullptr;
    LoadFailureNotice *m_failureNotice = nullptr;
    QScrollArea *m_scroll = nullptr;
    BoxEnvStrip *m_strip = nullptr;
    BoxCircuitPanel *m_panelA = nullptr;
    BoxCircuitPanel *m_panelB = nullptr;
};
