#include "swarm_init.h"
