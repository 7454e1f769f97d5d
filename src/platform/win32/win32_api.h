// <windows.h> for the win32 backend. Some of its function-like macros carry the
// names of the platform layer's own services (FindResource, DrawText); they are
// taken away so that those services keep their names here.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef FindResource
#undef DrawText
