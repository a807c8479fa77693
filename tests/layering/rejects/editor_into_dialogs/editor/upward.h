// The editor reaches the dialogs through its service slots only.
#pragma once

#include "dialogs/table_editor.h"
