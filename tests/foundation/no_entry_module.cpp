// A library that is no console module (tst_launcher): it defines a function, but not the entry point.
extern "C" __attribute__((visibility("default"))) int zorvek_test_something_else()
{
    return 1;
}
