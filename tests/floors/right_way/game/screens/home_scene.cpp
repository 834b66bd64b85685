#include "game/weapons/weapon_manager_script.h"
#include "mediation/wiring/mediation_root.h"
