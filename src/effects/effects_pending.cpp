// TEMPORARY: lets the show link before the effects land. Their owners delete what they implement.
#include "effects/flag.h"

bool InitFlag() { return true; }
void MoveFlag() {}
void DrawFlag() {}
