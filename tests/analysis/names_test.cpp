// The names the editor's service list gives the analysis windows.

#include <gtest/gtest.h>

#include "analysis/aberrations_window.h"
#include "analysis/spot_diagram.h"
#include "editor/services.h"
#include "editor/text_report.h"

TEST(AnalysisNames, ServiceList)
{
    TSpotDiagramPar settings;
    EXPECT_EQ(settings.FieldSize, 150);
    EXPECT_EQ(settings.RayNumber, 1000);
    // Minimum above maximum marks the limits as still empty.
    EXPECT_GT(settings.Mmin, settings.Mmax);
    // The typed pointers make the compiler check that each method exists, takes no arguments and
    // returns nothing. No method is called, so the test needs no window; a changed signature stops
    // the build.
    void (TSpotDiagram::*drawSpots)() = &TSpotDiagram::DrawSpots;
    void (TShowTumoAberrationsDlg::*drawAberrations)() = &TShowTumoAberrationsDlg::DrawAberrations;
    void (TShowTumoAberrationsDlg::*updateControls)() = &TShowTumoAberrationsDlg::UpdateControls;
    void (TCGraph::*background)() = &TCGraph::CmBackgroundColor;
    EXPECT_NE(drawSpots, nullptr);
    EXPECT_NE(drawAberrations, nullptr);
    EXPECT_NE(updateControls, nullptr);
    EXPECT_NE(background, nullptr);
}
