/*
 * Registers three callbacks that build the optimization panel, compute the narcissus term and
 * redraw the main editor.
 */
#include "optimize/install.h"

#include "analysis/narciss_compute.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "optimize/evaluate.h"
#include "optimize/optimization_panel.h"

void InstallOptimizer()
{
    dialogs::SetOptimizationLinkFactory(
        [](TSystemImage& doc) { return std::make_unique<optimize::OptimizationPanel>(doc); });
    SetNarcissusHook([](TSystemImage* doc, int scanner) { return ComputeNarcissusFunction(*doc, scanner); });
    SetRefreshEditorHook([](TSystemImage* doc) {
        // Brings the system back to the configuration the run started in before the editor redraws
        // it.
        if (doc && doc->CurrentConfiguration != CurrentConfigurationIndex)
            doc->SelectConfiguration(CurrentConfigurationIndex);
        if (MainEditor)
            MainEditor->CmRefresh();
    });
}
