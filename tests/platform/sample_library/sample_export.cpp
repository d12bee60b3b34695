// A library with exports in capitals, the way the holiday library names them.
extern "C" __attribute__((visibility("default"))) int INIT_SAMPLE() { return 42; }
extern "C" __attribute__((visibility("default"))) int Read_Sample_Cache() { return 7; }
