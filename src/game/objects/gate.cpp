#include "game/objects/gate.h"
