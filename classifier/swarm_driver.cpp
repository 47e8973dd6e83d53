#include "swarm_driver.h"
