#include "velocity.h"
