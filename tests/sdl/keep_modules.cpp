// Libraries loaded at run time (the OpenGL driver that SDL's renderer brings
// in, say) stay loaded for the life of the test process. Once unloaded, what
// their globals held (a buffer made once by the driver's start) reads as a
// leak from an unknown module that no suppression can name; kept, it stays
// reachable as it is for the program. Defined here, this takes the place of
// the C library's for every caller in the process.
extern "C" int dlclose(void*) {
  return 0;
}
