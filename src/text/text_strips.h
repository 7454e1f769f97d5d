// The greetings line rendered into four lists of 1024 x 768 textures, one per colour.
#pragma once

bool CreateGreetingStrips();
