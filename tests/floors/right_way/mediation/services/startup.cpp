#include "mediation/ads/ads_manager.h"
#include "mediation/analytics/game_analytics_event_script.h"
#include "generated/not_a_floor.h"
