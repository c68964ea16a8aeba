#pragma once
// What a test program starts ends with it (tests/support/own_folders.cpp).

class QProcess;

// Has the process, once started, end with the test program however the program ends. A normal end
// ends what the program's QProcess objects still run; a program started alone that is ended by a
// signal or killed would leave it running (an X server, the console) with no one to end it, and the
// watcher of the program's folder ends it then. Call it before start(); the process must stay in the
// program's process group. Where the program has no watcher (under CTest, or in a folder given) it
// does nothing.
void endWithTheProgram(QProcess &process);
