#include "game/objects/law.h"
