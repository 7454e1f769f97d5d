// xmrender --trace: a per-tick listing of a module's playback.
#pragma once

// argv[1] is "--trace"; returns the process exit code.
int RunTrace(int argc, char** argv);
