// The shell and polling helpers of the end-to-end tests (e2e::shellOutput, e2e::quoted,
// e2e::waitUntil), built into this program as well.
#include "e2e/tmux.cpp"
