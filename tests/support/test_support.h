#pragma once

#include "sim_server.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

// A fresh preferences store in a temporary folder for one test.
class TempStore
{
public:
    TempStore();
    ~TempStore();
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The log lines written while it lives, kept in place of their output.
class CapturedLog
{
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;
    QStringList lines() const;

private:
    QtMessageHandler m_previous = nullptr;
};

// A simulated back end on an ephemeral loopback port, with the console pointed at it.
class SimBackend
{
public:
    SimBackend();
    ~SimBackend();
    sim::SimServer &server() { return *m_server; }
    sim::SimServer *operator->() { return m_server.get(); }
    // Waits (running the event loop) until every delayed reply has gone out.
    void drain();

private:
    std::unique_ptr<sim::SimServer> m_server;
};

// The longest a wait of ms may last: ms times ZORVEK_TEST_WAIT_SCALE (1 when unset). The memory
// check's tree sets it, since valgrind runs a program 20 to 50 times slower; only a wait that fails
// lasts that long.
int waitMs(int ms);

// The request bodies the back end recorded for apiPath, as the text that was sent.
QStringList recordedBodies(sim::SimServer &server, const QString &apiPath);
