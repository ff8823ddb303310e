#include "game/objects/emitter.h"
