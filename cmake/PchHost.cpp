// Compiles nothing of its own: its target builds the precompiled header other targets reuse.
