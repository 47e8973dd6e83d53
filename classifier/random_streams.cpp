#include "random_streams.h"
