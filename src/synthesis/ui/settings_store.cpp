/*
 * Keeps the settings store in use, at first one that forwards to the folder's own methods and
 * turns their nonzero results into true.
 */
#include "synthesis/ui/settings_store.h"

#include "synthesis/ui/folder.h"

namespace {

// The ".tti" file of the folder's own reader and writer.
class FileSettingsStore : public SettingsStore {
 public:
  bool Read(TTestObjectFolder& folder, const STRING& file) override { return folder.ReadSettings(file) != 0; }
  bool Write(TTestObjectFolder& folder, const STRING& file) override { return folder.WriteSettings(file) != 0; }
  bool WriteAs(TTestObjectFolder& folder) override { return folder.SaveSettingsAs() != 0; }
};

FileSettingsStore fileStore;
SettingsStore* current = &fileStore;

}  // namespace

SettingsStore& CurrentSettingsStore() { return *current; }

// The store is not owned: the caller keeps it alive until another replaces it.
void SetSettingsStore(SettingsStore* store) { current = store ? store : &fileStore; }
