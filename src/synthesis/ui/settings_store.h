// Where the image-synthesis folder keeps its settings between sessions: a
// file beside the system's, read when the folder opens and written when it
// closes idle. The store in place is the folder's ".tti" reader and writer;
// tests put a recorder in its place.
#pragma once

#include "core/str.h"

class TTestObjectFolder;

// The current settings file (the system's name with ".tti").
inline STRING SettingsFileName;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The folder's settings from file (empty: the user chooses one). false
  // when nothing was read; the folder then keeps its values.
  virtual bool Read(TTestObjectFolder& folder, const STRING& file) = 0;
  // The folder's settings into file (empty: SettingsFileName, asking when
  // that is empty too). false when nothing was written.
  virtual bool Write(TTestObjectFolder& folder, const STRING& file) = 0;
  // Asks for a file and writes the settings there.
  virtual bool WriteAs(TTestObjectFolder& folder) = 0;
};

// The store the folder uses; SetSettingsStore(nullptr) brings back the
// ".tti" file.
SettingsStore& CurrentSettingsStore();
void SetSettingsStore(SettingsStore* store);
