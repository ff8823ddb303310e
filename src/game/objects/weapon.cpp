#include "game/objects/weapon.h"
