// Linked into every program of the sanitizer build that uses GTK.
//
// GTK allocates through glib, which is built without frame pointers: the fast
// unwinder stops inside glib, before the GTK frames that name GTK's kept
// blocks in the leak suppression list. These programs record allocation
// stacks with the slow unwinder, however they are started; the environment's
// ASAN_OPTIONS still add to this.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
