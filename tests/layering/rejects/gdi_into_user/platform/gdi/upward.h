// Drawing may not know windows: the checker must reject this include.
#pragma once

#include "platform/user/window.h"
