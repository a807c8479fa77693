/*
 * Keeps one shared slot table, built on first use; resetting empties it.
 */
#include "dialogs/dialog_seams.h"

namespace dialogs {

DialogSeams& Seams()
{
    static DialogSeams seams;
    return seams;
}

void ResetSeams() { Seams() = DialogSeams(); }

}  // namespace dialogs
