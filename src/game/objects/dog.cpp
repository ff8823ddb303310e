#include "game/objects/dog.h"
