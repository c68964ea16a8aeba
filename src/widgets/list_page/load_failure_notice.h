#pragma once

#include "list_page/load_failure.h"

#include <QLabel>

#include <optional>

// The in-place notice of a failed load: the failure's words in the error colour, in the room of
// what failed (a list's grid, a panel's figures) or, after a failed later page, under the rows held.
class LoadFailureNotice : public QLabel
{
    Q_OBJECT

public:
    explicit LoadFailureNotice(QWidget *parent);

    // Shows the failure; none hides the notice.
    void setFailure(const std::optional<LoadFailure> &failure);
};
