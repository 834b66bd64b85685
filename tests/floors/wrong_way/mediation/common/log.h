#pragma once

#include "mediation/services/sdk_manager.h"
