/*
 * Hands the program's arguments to ConsoleStart::run and returns its exit code.
 */
#include "console_start.h"

int main(int argc, char *argv[])
{
    return ConsoleStart::run(argc, argv);
}
