// A shared library that is not a command library: it has no registration entry point.
extern "C" int KvSomethingElse() { return 1; }
