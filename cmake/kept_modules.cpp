// Linked into every program and test of the sanitizer build.
//
// Mesa's OpenGL driver is loaded when a window or context is made and
// unloaded when the display closes; blocks it made meanwhile and kept are
// reported at exit, but by then their stack frames lie in no module and no
// suppression can name them. Libraries are therefore never unloaded here, so
// every frame keeps its module's name. Nothing in the programs relies on a
// library going away.
extern "C" __attribute__((visibility("default"))) int dlclose(void*)
{
    return 0;
}
