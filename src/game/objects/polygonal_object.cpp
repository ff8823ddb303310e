#include "game/objects/polygonal_object.h"
