#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class LoginField;
class WindowButtons;
class WindowDragArea;
struct ResponseInfo;

// The page of "/login": the operator types a user name and a password and logs in against the
// back end. On success the tokens are stored, the router opens the dashboard and the window takes
// its working size. The page brings its own caption strip and window buttons.
class LoginPage : public QWidget
{
    Q_OBJECT

public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;

    QString typedUserName() const { return m_userName; }
    QString typedPassword() const { return m_password; }
    // Whether a login request is on its way.
    bool isLoginPending() const { return m_loginPending; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Runs once when the page opens: the first-start language and the last user name.
    void getUserName();
    // The action of the login button.
    void _doLogin();
    void onLoginReply(const ResponseInfo &info);

    void retranslate();
    void applyColors();
    void placeWidgets();

    QString m_userName;
    QString m_password;
    bool m_loginPending = false;

    WindowDragArea *m_caption = nullptr;
    WindowButtons *m_windowButtons = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_title = nullptr;
    LoginField *teuserController = nullptr; // the user-name field and its text
    LoginField *m_passwordField = nullptr;
    QPushButton *m_forgotButton = nullptr;
    QPushButton *m_loginButton = nullptr;

    QPixmap m_background; // the picture, scaled to cover the current size
};
