#include "pages/login_page.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "info_toast/info_toast.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "pages/login_background.h"
#include "router/app_router.h"
#include "services/pref_keys.h"
#include "services/storage.h"
#include "shell/app_fonts.h"
#include "shell/picture_hand_over.h"
#include "shell/window_shell.h"
#include "ui/app_images.h"
#include "widgets/window_buttons.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int fieldHeight = 44;

// The line edits draw their text cursor themselves, in the main colour; the style's own cursor
// (drawn in the text colour) is switched off.
class HiddenCaretStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle *hiddenCaretStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new HiddenCaretStyle;
        style->setParent(qApp);
    }
    return style;
}

QString colorCss(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

// Marks the installation as started, with the language in use.
void keepFirstStart()
{
    // The settings file's first write (a lock file, a new file, two syncs to disk) would hold up the
    // first frame, so nothing is set before it: QSettings writes a changed value at the next turn of
    // the event loop. Both values go in one write: a start ended before it is a first start again.
    const auto keep = [] {
        if (!Storage::getString(PrefKeys::appFirst).isEmpty())
            return;
        const Storage::Together together;
        Localization::instance().storeChoice(); // Chinese, or what was chosen since
        Storage::setString(PrefKeys::appFirst, QStringLiteral(" 1"));
    };
    if (QWidget *shell = WindowShell::window())
        WindowShell::afterFirstFrame(shell, keep);
    else
        keep();
}

} // namespace

// A text field of the login card: a leading icon tinted in the main colour and a text cursor in
// the main colour.
class LoginField : public QLineEdit
{
public:
    LoginField(const QString &iconName, QWidget *parent) : QLineEdit(parent), m_iconName(iconName)
    {
        setStyle(hiddenCaretStyle()); // before the style sheet, which wraps it
        setFixedHeight(fieldHeight);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        m_caretTimer.setParent(this);
        const int flash = QApplication::cursorFlashTime();
        m_caretTimer.setInterval(flash > 0 ? flash / 2 : 500);
        connect(&m_caretTimer, &QTimer::timeout, this, [this] {
            m_caretOn = !m_caretOn;
            update();
        });
        connect(this, &QLineEdit::cursorPositionChanged, this, &LoginField::restartCaret);
        connect(this, &QLineEdit::textChanged, this, &LoginField::restartCaret);
        applyColors();
    }

    void applyColors()
    {
        const QColor main = AppColor::main();
        m_caretColor = main;
        m_icon = AppImages::tinted(m_iconName, QSize(20, 20), main);
        QPalette pal = palette();
        pal.setColor(QPalette::PlaceholderText, QColor(0xFF9AA3AE));
        setPalette(pal);
        setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFFF; border: 1px solid #D9DEE4; border-radius: 8px;"
                                     " padding: 0 12px 0 42px; color: #1F2937;"
                                     " selection-background-color: %1; selection-color: #FFFFFF;"
                                     " lineedit-password-character: 8226; }"
                                     "QLineEdit:hover { border-color: #BFC7D0; }"
                                     "QLineEdit:focus { border: 1px solid %1; }")
                          .arg(colorCss(main)));
        update();
    }

    QColor caretColor() const { return m_caretColor; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        if (!m_icon.isNull())
            painter.drawPixmap(QPoint(14, (height() - 20) / 2), m_icon);
        if (hasFocus() && m_caretOn && !hasSelectedText() && !isReadOnly()) {
            // cursorRect() is centred on the insertion point.
            const QRect r = cursorRect();
            const int top = (height() - fontMetrics().height()) / 2;
            painter.fillRect(QRectF(r.center().x(), top, 1.5, fontMetrics().height()), m_caretColor);
        }
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        restartCaret();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        m_caretTimer.stop();
        m_caretOn = false;
        update();
    }

private:
    void restartCaret()
    {
        m_caretOn = true;
        if (hasFocus())
            m_caretTimer.start();
        update();
    }

    QString m_iconName;
    QPixmap m_icon;
    QColor m_caretColor;
    QTimer m_caretTimer;
    bool m_caretOn = false;
};

LoginPage::LoginPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The caption strip across the top moves the window; the window buttons sit at its right.
    m_caption = new WindowDragArea(this);
    m_caption->setObjectName(QStringLiteral("loginCaption"));
    m_windowButtons = new WindowButtons(m_caption);

    // The translucent card; the page paints its glass, the card holds the controls.
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setFixedSize(LoginBackground::cardSize);
    m_card->setAttribute(Qt::WA_TranslucentBackground);

    m_title = new QLabel(m_card);
    m_title->setObjectName(QStringLiteral("loginTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = AppFonts::uiFont(28);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: #1F2937;"));

    teuserController = new LoginField(QStringLiteral("images/login_man.png"), m_card);
    teuserController->setObjectName(QStringLiteral("loginUserField"));
    connect(teuserController, &QLineEdit::textChanged, this, [this](const QString &text) { m_userName = text; });

    m_passwordField = new LoginField(QStringLiteral("images/login_lock.png"), m_card);
    m_passwordField->setObjectName(QStringLiteral("loginPasswordField"));
    m_passwordField->setEchoMode(QLineEdit::Password);
    connect(m_passwordField, &QLineEdit::textChanged, this, [this](const QString &text) { m_password = text; });

    // Deliberately without an action.
    m_forgotButton = new QPushButton(m_card);
    m_forgotButton->setObjectName(QStringLiteral("loginForgotButton"));
    m_forgotButton->setCursor(Qt::PointingHandCursor);
    m_forgotButton->setFlat(true);

    m_loginButton = new QPushButton(m_card);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setCursor(Qt::PointingHandCursor);
    m_loginButton->setFixedHeight(fieldHeight);
    // Enter in the fields must not log in; only a press of the button does.
    m_loginButton->setAutoDefault(false);
    m_loginButton->setDefault(false);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginPage::_doLogin);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(36, 44, 36, 44);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addSpacing(34);
    column->addWidget(teuserController);
    column->addSpacing(20);
    column->addWidget(m_passwordField);
    column->addSpacing(10);
    column->addWidget(m_forgotButton, 0, Qt::AlignRight);
    column->addStretch(1);
    column->addWidget(m_loginButton);

    setTabOrder(teuserController, m_passwordField);
    setTabOrder(m_passwordField, m_loginButton);
    setTabOrder(m_loginButton, m_forgotButton);

    connect(&Localization::instance(), &Localization::languageChanged, this, &LoginPage::retranslate);
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, &LoginPage::applyColors);
    applyColors();
    retranslate();
    getUserName();
}

LoginPage::~LoginPage() = default;

void LoginPage::getUserName()
{
    // The very first start of an installation is Chinese; a later choice is left alone.
    if (Storage::getString(PrefKeys::appFirst).isEmpty()) {
        Localization::instance().switchLanguage(QStringLiteral("zh"), false);
        keepFirstStart();
    }
    const QString userName = Storage::getString(PrefKeys::userName);
    m_userName = userName;
    teuserController->setText(userName);
}

void LoginPage::_doLogin()
{
    if (m_loginPending)
        return; // one login at a time: a second press would only repeat the same request
    if (m_userName.isEmpty() || m_password.isEmpty()) {
        InfoToast::error(QStringLiteral("手机号/验证码不能为空"))->show(this);
        return;
    }
    m_loginPending = true;
    nlohmann::ordered_json credentials;
    credentials["username"] = m_userName.toStdString();
    credentials["password"] = m_password.toStdString();
    DioUtils::getInstance().postRequest(Endpoints::url(Endpoints::authLogin), nullptr, credentials, this,
                                        [this](const ResponseInfo &info) { onLoginReply(info); });
}

void LoginPage::onLoginReply(const ResponseInfo &info)
{
    m_loginPending = false;
    if (!info.success) {
        InfoToast::error(info.message)->show(this);
        return;
    }
    const auto text = [&info](const char *key) -> std::optional<QString> {
        if (!info.data || !info.data->is_object())
            return std::nullopt;
        const auto it = info.data->find(key);
        if (it == info.data->end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    const std::optional<QString> refreshToken = text("refresh_token");
    const std::optional<QString> token = text("token");
    if (!refreshToken || !token) {
        // A reply that says yes but carries no tokens cannot log anyone in.
        InfoToast::error(QStringLiteral("未知错误"))->show(this);
        return;
    }

    Storage::saveLargeString(*refreshToken, PrefKeys::largeRefreshToken);
    Storage::saveLargeString(*token, PrefKeys::largeToken);
    Storage::setString(PrefKeys::userName, m_userName);
    Storage::setString(PrefKeys::refreshToken, *refreshToken);
    Storage::setString(PrefKeys::token, *token);

    // Navigating replaces this page; it is deleted once control returns to the event loop.
    router().go(QStringLiteral("/home"));
    WindowShell::resetWindow(WindowShell::afterLoginSize);
}

void LoginPage::retranslate()
{
    m_title->setText(lz(QStringLiteral("Login")));
    teuserController->setPlaceholderText(lz(QStringLiteral("user")));
    teuserController->setAccessibleName(teuserController->placeholderText());
    m_passwordField->setPlaceholderText(lz(QStringLiteral("password")));
    m_passwordField->setAccessibleName(m_passwordField->placeholderText());
    m_forgotButton->setText(lz(QStringLiteral("Forgot_password")));
    m_loginButton->setText(lz(QStringLiteral("Login")));
}

void LoginPage::applyColors()
{
    const QColor main = AppColor::main();
    teuserController->applyColors();
    m_passwordField->applyColors();
    m_forgotButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; padding: 4px 0; color: %1;"
                       " font-size: 13px; }"
                       "QPushButton:hover { text-decoration: underline; }")
            .arg(colorCss(main)));
    m_loginButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: none; border-radius: 8px;"
                       " font-size: 15px; font-weight: 600; letter-spacing: 1px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:pressed { background: %3; }"
                       "QPushButton:focus { outline: none; }")
            .arg(colorCss(main), colorCss(main.lighter(112)), colorCss(main.darker(115))));
}

void LoginPage::placeWidgets()
{
    m_caption->setGeometry(0, 0, width(), LoginBackground::captionHeight);
    m_windowButtons->adjustSize();
    m_windowButtons->move(m_caption->width() - m_windowButtons->width(), 0);
    m_card->move(LoginBackground::cardRect(size()).topLeft());
}

void LoginPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeWidgets();
    m_background = {};
}

void LoginPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_background.isNull() || m_background.deviceIndependentSize().toSize() != size()) {
        // Drawn once per size; repaints (the fields' blinking cursor shows the page through) only
        // copy it.
        QImage page = PictureHandOver::take(LoginBackground::name, size(), devicePixelRatioF());
        if (page.isNull())
            page = LoginBackground::draw(size(), devicePixelRatioF());
        m_background = QPixmap::fromImage(std::move(page), Qt::NoOpaqueDetection);
    }
    painter.drawPixmap(0, 0, m_background);
}
