/*
 * Calls start_shell; if that returns, the process exits with 0.
 */
#include "lib/start_shell.h"

int main() { vantel::start_shell(); }
