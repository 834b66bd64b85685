#pragma once

#include "mediation/common/print.h"
#include "mediation/ads/ads_manager.h"
