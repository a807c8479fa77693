/*
 * Connects the light-source dialogs to image synthesis by filling two slots of the shared seams
 * object. Each callback climbs from the window it is given to the enclosing synthesis folder and
 * passes that folder's System on. Until InstallLightSourceWindows has run, the slots do not hold
 * these callbacks.
 */
#include "lightsource/install.h"

#include "lightsource/choose_dialog.h"
#include "lightsource/setup_folder.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/ui/seams.h"

namespace {

// The image-synthesis folder that holds window: itself or an ancestor.
TImageSynthesis* SynthesisOf(TWindow* window)
{
    for (; window; window = window->GetParentO())
        if (auto* synthesis = dynamic_cast<TImageSynthesis*>(window))
            return synthesis;
    return nullptr;
}

}  // namespace

void InstallLightSourceWindows()
{
    SynthesisSeams& slots = SynthesisSlots();
    slots.CreateLightSourcePage = [](TWindow* page) -> TTestObject* {
        TImageSynthesis* synthesis = SynthesisOf(page);
        if (!synthesis || !synthesis->System)
            return nullptr;
        return new TLightSourceChooseDlg(page, synthesis->System);
    };
    slots.RunLightSourceSetup = [](TWindow* parent) {
        TImageSynthesis* synthesis = SynthesisOf(parent);
        // The cast yields null when entry 5 is null or of another type.
        auto* object = synthesis ? dynamic_cast<TLightSourceChooseDlg*>(synthesis->Objects[5]) : nullptr;
        TLightSourceSetupFolder folder(parent, synthesis ? synthesis->System : nullptr, object);
        folder.Execute();
    };
}
