#include "game/screens/home_scene.h"
#include "mediation/ads/ads_manager.h"
