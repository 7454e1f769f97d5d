// The show's three modules, each composed in its own file.
#pragma once

#include "xmwriter/xm_writer.h"

XmModule ComposeMainTheme();    // resource 107: upbeat chip-pop for the main part
XmModule ComposeNfoTheme();     // resource 137: calm pads for the NFO viewer
XmModule ComposeHiddenTheme();  // resource 139: fast and energetic, for the hidden part
