#pragma once

// A walk over the texts a view shows, for tests that check every label was found in the
// current language. Include by relative path: #include "../shell/label_walk.h".

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace LabelWalk {

inline const QString notFoundMarker = QStringLiteral(" not found");

// Every text shown by root and its visible descendants, each as "objectName (class): text":
// label and button texts, tool tips, accessible names, placeholders, combo-box items, tab texts,
// group titles and the header texts of item views.
inline QStringList visibleTexts(QWidget *root)
{
    QStringList texts;
    if (!root || !root->isVisible())
        return texts;
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->isVisible())
            continue;
        const QString where = w->objectName() + QStringLiteral(" (") +
                              QString::fromLatin1(w->metaObject()->className()) + QStringLiteral("): ");
        auto add = [&](const QString &text) {
            if (!text.isEmpty())
                texts << where + text;
        };
        add(w->toolTip());
        add(w->accessibleName());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(button->text());
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            add(edit->placeholderText());
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            add(combo->placeholderText());
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i));
        }
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        }
        if (auto *group = qobject_cast<QGroupBox *>(w))
            add(group->title());
        if (auto *header = qobject_cast<QHeaderView *>(w); header && header->model()) {
            const int count =
                header->orientation() == Qt::Horizontal ? header->model()->columnCount() : header->model()->rowCount();
            for (int i = 0; i < count; ++i) {
                if (!header->isSectionHidden(i))
                    add(header->model()->headerData(i, header->orientation()).toString());
            }
        }
    }
    return texts;
}

// The shown texts that hold the lookup's fallback marker; empty when every key was found.
inline QStringList notFound(QWidget *root)
{
    QStringList hits;
    for (const QString &text : visibleTexts(root)) {
        if (text.contains(notFoundMarker))
            hits << text;
    }
    return hits;
}

} // namespace LabelWalk
