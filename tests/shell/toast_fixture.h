#pragma once

// A shown window with a page and a button on it, for the overlay tests of this folder.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <memory>

struct OverlayFixture
{
    OverlayFixture() : window(std::make_unique<QWidget>())
    {
        window->setObjectName(QStringLiteral("window"));
        window->resize(800, 600);
        page = new QWidget(window.get());
        page->setObjectName(QStringLiteral("page"));
        auto *column = new QVBoxLayout(page);
        button = new QPushButton(QStringLiteral("Reload"), page);
        button->setObjectName(QStringLiteral("pageButton"));
        edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("pageEdit"));
        column->addWidget(button);
        column->addWidget(edit);
        column->addStretch();
        page->setGeometry(window->rect());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the test window was not shown");
        QObject::connect(button, &QPushButton::clicked, button, [this] { ++pageClicks; });
    }

    // A real click at pos of the top-level widget w: Qt finds the widget under the pointer.
    static void clickAt(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *top = w->window();
        const QPoint inTop = w->mapTo(top, pos);
        QTest::mouseClick(top->windowHandle(), button, {}, inTop);
    }

    // The centre of child in window coordinates.
    QPoint centreOf(QWidget *child) const { return child->mapTo(window.get(), child->rect().center()); }

    std::unique_ptr<QWidget> window;
    QWidget *page = nullptr;
    QPushButton *button = nullptr;
    QLineEdit *edit = nullptr;
    int pageClicks = 0;
};
