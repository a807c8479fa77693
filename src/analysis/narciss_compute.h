#pragma once
// Narcissus: the part of the light leaving a cooled detector that each
// refracting surface reflects back onto it, as a false temperature
// difference of the scene (the dialog's table), and the optimizer's shorter
// paraxial estimate of the same effect. Headless: no window header.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TOpticalSystem;
class TSystemImage;

// The parameters of one analysis; the editor fills one per opening.
struct TNarcissPar {
    double HousingTemperature = 20.0;    // Deg.C
    double SceneTemperature = 20.0;      // Deg.C
    double DetectorTemperature = -195.86;  // Deg.C
    double Fraction = 0.01;  // light reflected back per surface
    double MinWavelength = 8.0;   // um
    double MaxWavelength = 14.0;  // um
    std::int32_t Scanner = 0;  // the surface's number from the editor; the index once computed
    std::int32_t ScanPositions = 1;
    double MaxScanAngle = 0.0;  // degrees
};

// Black-body spectral exitance M(lambda um, T kelvin) and its derivative
// with respect to T.
double BlackBodyExitance(double lambda, double T);
double BlackBodyExitanceDerivative(double lambda, double T);

// Composite Simpson's rule over count equally spaced samples on [a, b];
// 0 with fewer than 2 samples.
void SimpsonIntegral(int count, const double* v, double a, double b, double* result);

// The band's integrals (21 samples) of M at the housing and detector
// temperatures and of dM/dT at the scene temperature, and the radiometric
// factor F = (Ih - Id) x fraction / Is.
struct TNarcissRadiometry {
    double Ih = 0, Id = 0, Is = 0, F = 0;
};
TNarcissRadiometry NarcissusRadiometry(const TNarcissPar& par);

// The dialog's inputs checked in order against a copy of n surfaces
// (scanner is the index): the message of the first failure, empty when all
// hold.
std::string CheckNarcissusInput(const TNarcissPar& par, int scannerIndex, int n);

// The result table: column 0 the surface numbers, columns 1..5 one scanner
// angle each; Headers keep their texts between computations.
struct TNarcissTable {
    static constexpr int Columns = 6;
    std::vector<std::string> Headers{"#sf", "-", "-", "-", "-", "-"};
    std::vector<std::vector<std::string>> Cells;  // [row][column]

    // rows x 6 empty cells.
    void Clear(int rows);
    const std::string& At(int column, int row) const { return Cells[std::size_t(row)][std::size_t(column)]; }
    void Set(int column, int row, const std::string& text) { Cells[std::size_t(row)][std::size_t(column)] = text; }
};

// Rows the table needs for a scanner index: the surface rows, the "All" row,
// and never fewer than 30.
int NarcissusTableRows(int scannerIndex);

// Fills table from the copy (the dialog's, unchanged) with par.Scanner the
// index; par.ScanPositions is stored. progress(percent) follows every row.
// Returns the stopping message ("Chief ray does not passed...", "Aperture
// ray does not passed...", "System error..."), empty when the table is
// complete.
std::string ComputeNarcissusTable(const TSystemImage& copy, TNarcissPar& par, int turned, TNarcissTable& table,
                                  const std::function<void(int)>& progress = {});

// The optimizer's narcissus value of a prepared system: paraxial, the light
// of surfaces 0..count-1 reflected back (count clamped to 0..n-1). 0 when a
// surface on the marginal path has a zero semi-aperture.
double ComputeNarcissusFunction(TOpticalSystem& system, int count);
