#include "mediation/services/sdk_manager.h"
#include "mediation/services/remote_values_script.h"
