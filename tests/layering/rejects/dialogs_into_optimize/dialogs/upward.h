// The dialogs reach the optimizer through their link only.
#pragma once

#include "optimize/optimizer.h"
