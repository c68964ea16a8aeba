/*
 * Builds a page that only shows its route as "/<route>" in grey, centred, with pageClass as its
 * object name; when pageKey is not empty, it stores that key under PrefKeys::appLeftSel as soon as
 * the page is constructed.
 */
#include "pages/placeholder_page.h"

#include "services/pref_keys.h"
#include "services/storage.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &pageClass, const QString &routeName, const QString &pageKey,
                                 QWidget *parent)
    : QWidget(parent), m_routeName(routeName), m_pageKey(pageKey)
{
    setObjectName(pageClass);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QLatin1Char('/') + routeName, this);
    label->setObjectName(QStringLiteral("placeholderRoute"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #999999; font-size: 14px;"));
    layout->addWidget(label);
    if (!pageKey.isEmpty())
        Storage::setString(PrefKeys::appLeftSel, pageKey);
}
