#pragma once

#include "app/even/event_bus.h"

#include <QPointer>
#include <QWidget>

class LoadingPicture;

// The loading dialog: an overlay over the window (or the modal dialog open at that moment) with
// the loading picture above "奋力加载中...". It blocks the page below while it is shown and closes
// at the next LoadingCloseEven or at a click outside its picture and text. Shown without a nested
// event loop: showLoading returns at once.
//
// Held by its owner, the same overlay covers a part of a window (host) until the owner dismisses it:
// neither LoadingCloseEven nor a click closes it, so what it covers stays out of reach.
class LoadingOverlay : public QWidget
{
    Q_OBJECT

public:
    enum class Closing { ByEventOrClick, ByOwner };

    explicit LoadingOverlay(QWidget *host, Closing closing = Closing::ByEventOrClick);
    ~LoadingOverlay() override;

    // Closes the overlay and ends its subscription at once; it is deleted later.
    void dismiss();
    bool isDismissed() const { return m_dismissed; }
    QWidget *content() const { return m_content; }

    // The overlays on screen, in the order they were shown.
    static QList<LoadingOverlay *> openOverlays();
    // Closes every overlay on screen, held ones included (when the frame they cover goes).
    static void dismissAll();

Q_SIGNALS:
    void dismissed();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content = nullptr;
    LoadingPicture *m_picture = nullptr;
    QPointer<QWidget> m_previousFocus;
    EventBus::SubscriptionId m_subscription = 0;
    Closing m_closing;
    bool m_dismissed = false;
};

class WarnUtil
{
public:
    WarnUtil() = delete;

    // Opens the loading dialog over context's window and returns at once.
    static void showLoading(QWidget *context);
    // Fires LoadingCloseEven: every loading dialog open when it is delivered closes.
    static void disLoading();
};
