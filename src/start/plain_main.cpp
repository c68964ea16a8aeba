// zorvek_plain: the console started in the plain order, with none of the start-up tricks of the
// zorvek program linked in. Every tree builds it; -DZORVEK_START_TRICKS=OFF makes it the program the
// run command starts.
#include "plain_start.h"

int main(int argc, char *argv[])
{
    return PlainStart::run(argc, argv);
}
