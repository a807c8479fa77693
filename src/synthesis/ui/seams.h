// Slots through which the light-source windows join the image-synthesis
// folder without synthesis depending on them. Empty slots leave entry 5 of
// the object page an empty page and make "Generation" beep.
#pragma once

#include <functional>

class TTestObject;
class TWindow;

struct SynthesisSeams {
  // Makes entry 5 ("Light source") of the object page, a child of `page`.
  std::function<TTestObject*(TWindow* page)> CreateLightSourcePage;
  // Runs the light-source setup folder modally with `parent` as its owner.
  std::function<void(TWindow* parent)> RunLightSourceSetup;
};

SynthesisSeams& SynthesisSlots();
