/*
 * Shows the shared Counter's value in a centred label, above a button that increments it. The
 * label is refreshed on each change signal, and the button is restyled whenever the main colour
 * changes.
 */
#include "pages/demo/counter_pages.h"

#include "app/app_color.h"
#include "provider/counter.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CounterDemoPage::CounterDemoPage(const QString &pageClass, QWidget *parent) : QWidget(parent)
{
    setObjectName(pageClass);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("counterText"));
    m_count->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_count, 0, Qt::AlignHCenter);

    auto *button = new QPushButton(QStringLiteral("provider增加"), this);
    button->setObjectName(QStringLiteral("counterIncrement"));
    button->setCursor(Qt::PointingHandCursor);
    // Run now and again on every colour change. The button is the connection's context, so the
    // connection ends when the button is destroyed.
    const auto paintButton = [button] {
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                             " border-radius: 4px; padding: 6px 16px; }")
                                  .arg(AppColor::main().name()));
    };
    paintButton();
    connect(AppColor::notifier(), &AppColorNotifier::changed, button, paintButton);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(button, &QPushButton::clicked, this, [] { Counter::instance().incCount(); });
    // Every page built on this base listens to the same signal, so all of them show the new value.
    connect(&Counter::instance(), &Counter::changed, this, &CounterDemoPage::showCount);
    showCount();
}

QString CounterDemoPage::shownText() const
{
    return m_count->text();
}

void CounterDemoPage::showCount()
{
    // The prefix is the same for every page built on this base.
    m_count->setText(QStringLiteral("PhotoPage--") + QString::number(Counter::instance().count()));
}
