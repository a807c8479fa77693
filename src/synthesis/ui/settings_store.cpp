#include "synthesis/ui/settings_store.h"

namespace {

class NoSettingsStore : public SettingsStore {
 public:
  bool Read(TTestObjectFolder&, const STRING&) override { return false; }
  bool Write(TTestObjectFolder&, const STRING&) override { return false; }
  bool WriteAs(TTestObjectFolder&) override { return false; }
};

NoSettingsStore noStore;
SettingsStore* current = &noStore;

}  // namespace

SettingsStore& CurrentSettingsStore() { return *current; }

void SetSettingsStore(SettingsStore* store) { current = store ? store : &noStore; }
