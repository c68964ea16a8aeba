#pragma once

// The name assistive technology reads for a control: its visible label or what it does, in the
// current language. Object names are for the tests; no control is read by one.
//
//     AccessibleNames::follow(closeButton, QStringLiteral("Close"));

#include <QString>

#include <functional>

class QWidget;

namespace AccessibleNames {

// Names the control now, and again after every language switch while it lives.
void follow(QWidget *control, std::function<QString()> name);
// The same with the text of a localisation key.
void follow(QWidget *control, const QString &key);

} // namespace AccessibleNames
