#pragma once

#include <QWidget>

#include <memory>

class MmmonitorPageState;

// The earlier form of the miners page, reachable only by its route: fixed sample chips and
// filters over a wide table that it fills page by page with the back end's miners.
class MmmonitorPage : public QWidget
{
    Q_OBJECT

public:
    explicit MmmonitorPage(QWidget *parent = nullptr);
    ~MmmonitorPage() override;

    // Loads the next page of miners.
    void getNetMinerListData();

    // What the page holds, for tests.
    int loadedRows() const;
    bool isLoading() const;
    int nextPage() const;
    QString chosenSample() const;

private:
    std::unique_ptr<MmmonitorPageState> m_state;
};
