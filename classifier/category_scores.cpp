#include "category_scores.h"
