// Linked into every program and test of the sanitizer build.
//
// Mesa's software renderer compiles shaders with LLVM, which registers the
// unwind tables of the generated code with libgcc's __register_frame. The
// first stack walk after that makes libgcc sort the new tables while it holds
// its lock, and sorting allocates; with fast_unwind_on_malloc=0 (which the
// programs that use GTK set, so that leak stacks through glib can be
// suppressed by name) the sanitizer walks the stack inside that allocation,
// asks libgcc for the lock again and the thread hangs. The generated code
// never throws, so its tables are simply not registered.
extern "C" void __register_frame(void*) {}
extern "C" void __deregister_frame(void*) {}
