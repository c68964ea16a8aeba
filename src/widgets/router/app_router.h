#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The frame every shell route is shown in. Moving between shell routes keeps the frame and
// changes only its content.
class ShellFrame : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Takes ownership of page and shows it in place of the previous content.
    virtual void setContent(QWidget *page) = 0;
    virtual QWidget *content() const = 0;
    // The shell is left for the login page (a logout): nothing the frame or its pages had open may
    // stay over the login page.
    virtual void leaveShell() {}
};

// The program-wide router: "/login" on its own and one shell route with 22 children.
class AppRouter : public QObject
{
    Q_OBJECT

public:
    using PageFactory = std::function<QWidget *()>;
    struct Route
    {
        QString name;
        PageFactory build;
        QString path() const { return QLatin1Char('/') + name; }
    };

    static AppRouter &instance();

    // Where views go: the shell's window, which shows one view at a time through setView(QWidget *).
    // Must be set before the first navigation.
    template <typename Window> void setWindow(Window *window)
    {
        m_window = window;
        m_setView = [window](QWidget *view) { window->setView(view); };
    }
    void setLoginFactory(PageFactory factory) { m_loginFactory = std::move(factory); }
    void setFrameFactory(std::function<ShellFrame *()> factory) { m_frameFactory = std::move(factory); }
    // Replaces the builder of one shell route (pages of later steps register themselves).
    void setPageFactory(const QString &name, PageFactory factory);

    void go(const QString &path);
    void goNamed(const QString &name);
    QString location() const { return m_location; }

    const QList<Route> &shellRoutes() const { return m_shellRoutes; }
    // The shown frame while a shell route is shown, else null.
    ShellFrame *frame() const { return m_frame; }

Q_SIGNALS:
    void locationChanged(const QString &location);

private:
    AppRouter();
    void showLogin();
    void showShellRoute(const Route &route);

    QList<Route> m_shellRoutes;
    PageFactory m_loginFactory;
    std::function<ShellFrame *()> m_frameFactory;
    QPointer<QWidget> m_window;
    std::function<void(QWidget *view)> m_setView;
    QPointer<ShellFrame> m_frame;
    QString m_location;
};

inline AppRouter &router()
{
    return AppRouter::instance();
}
