// The one program-wide player record.
#include "player/player_state.h"

PlayerState playerState;
