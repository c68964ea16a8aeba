#pragma once

// A load that failed, said in place of what it would have shown (LoadFailureNotice), so a failure
// never reads as an empty list or empty figures. It stands until the next load of what failed.

#include <QString>

struct LoadFailure
{
    // The back end's message, or the client's ("连接错误", "数据格式无法识别").
    QString message;
    // A later page of a list: the rows held stay, and the notice says the next page failed.
    bool laterPage = false;

    // The notice's words in the current language.
    QString text() const;
};
