// Controls may not know the common dialogs: the checker must reject this include.
#pragma once

#include "platform/commdlg/filedialog.h"
