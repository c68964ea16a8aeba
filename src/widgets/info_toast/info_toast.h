#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QVariantAnimation;
class InfoToastIcon;

// The console's one notice: a white card that slides in at the top of the window with an icon and
// a message and closes itself after its display time.
//
// The notice is an overlay over the whole window (or over the modal dialog open at that moment, so
// a notice raised from a dialog stays usable). A faint grey barrier covers the page while it is
// shown: a click anywhere except on the close button or the action closes the notice at once and
// never reaches the page. Notices shown in quick succession stack, the later above the earlier,
// and each closes by its own timer. Texts are shown as plain text.
class InfoToast : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Success, Error };

    static constexpr QRgb successColor = 0xFF2F9449;
    static constexpr QRgb errorColor = 0xFFE43837;
    static constexpr QRgb barrierColor = 0x1A9E9E9E; // grey 0xFF9E9E9E at 10 % opacity
    static constexpr int errorDurationMs = 1500;
    static constexpr int slideDurationMs = 500;
    static constexpr int maxTitleLines = 3;
    static constexpr int maxTitleChars = 300;

    // A success notice shown for displayDurationMs; with an action, its text runs actionHandler
    // when clicked (the notice stays).
    static InfoToast *success(const QString &title, int displayDurationMs, const QString &action = {},
                              std::function<void()> actionHandler = {});
    // An error notice shown for 1500 ms.
    static InfoToast *error(const QString &title);

    ~InfoToast() override;

    // Shows the notice over the window of context, or over the modal dialog open at this moment,
    // and returns at once. The window owns the notice from then on; it deletes itself when closed.
    void show(QWidget *context);

    Kind kind() const { return m_kind; }
    // The text the notice was made with; shownTitle() is what its label holds (at most 300
    // characters), and whether it had to be cut shows in the card's tool tip.
    QString title() const { return m_fullTitle; }
    QString shownTitle() const;
    QString actionText() const;
    int displayDuration() const { return m_displayDurationMs; }
    QColor themeColor() const { return m_themeColor; }
    QWidget *card() const { return m_card; }
    // True from the slide-out (timer or close button) until the notice is gone.
    bool isClosing() const { return m_closing; }

    // The notices on screen, in the order they were shown.
    static QList<InfoToast *> shownToasts();

Q_SIGNALS:
    // The notice has left the screen; it is deleted when control returns to the event loop.
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    InfoToast(Kind kind, const QString &title, int displayDurationMs, const QString &action,
              std::function<void()> actionHandler);

    void placeCard();
    int cardRestY() const;
    int cardHiddenY() const;
    void slideOut();
    void closeNow();

    Kind m_kind;
    int m_displayDurationMs;
    QColor m_themeColor;
    std::function<void()> m_actionHandler;
    QWidget *m_card = nullptr;
    QString m_fullTitle;
    QLabel *m_title = nullptr;
    QPushButton *m_action = nullptr;
    QToolButton *m_close = nullptr;
    InfoToastIcon *m_icon = nullptr;
    QTimer *m_autoCloseTimer = nullptr;
    QTimer *m_removeTimer = nullptr;
    QVariantAnimation *m_slide = nullptr;
    QPointer<QWidget> m_host;
    qreal m_slideProgress = 0.0;
    bool m_closing = false;
    bool m_gone = false;
};
