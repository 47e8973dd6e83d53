#include "objective.h"
