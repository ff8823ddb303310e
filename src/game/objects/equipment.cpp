#include "game/objects/equipment.h"
