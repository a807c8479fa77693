#pragma once
// TOpticalSystem: one optical system in one configuration: its name, its
// surfaces in order (owned), the settings and computed first-order values
// of TOpticalSystemInformation, the record of the last reference trace and
// the two matrices of the point-spread-function computation.
//
// Units: lengths in mm, wavelengths in um, tilt angles in radians, field
// values in degrees (object at infinity) or mm (finite object), temperature
// in degrees Celsius, pressure in mm Hg.

#include "core/dpoint.h"
#include "core/mem.h"
#include "core/str.h"
#include "model/rays.h"
#include "model/surface.h"

// 1 when some system has changed since its first-order data were last
// computed; only the first-order update clears it.
extern int SystemModified;

// One spectral line.
class TSpectralInfo {
public:
    double Lambda = 0.54;  // um
    double Weight = 1.0;
};

// Settings and computed values of a system. The system file keeps most
// settings under their field names; computed values are not kept. These are
// the block's own defaults: TOpticalSystem's constructor then changes Unit,
// Coord, LambdaW, ImageFinite, Difrac, Nray and N1.
class TOpticalSystemInformation {
public:
    double WorkValue1 = 0.0;
    Mem<double> AlfaM{1, 1};  // field values, one per beam
    int Unit = 1;  // field values shown and saved as 0 degrees, 1 minutes of arc, 2 mm
    double Temperature = 20.0;
    double GeometryTemperature = 20.0;  // temperature the geometry holds for
    double Pressure = 760.0;
    Mem<TSpectralInfo> Spectrum{1, 1};
    double LambdaW = TSpectralInfo().Lambda;  // working wavelength
    int MonochromeSystem = 1;
    int ObjectFinite = 0;
    int ImageFinite = 0;
    int TurnSystem = 0;
    int AutoSetPupilParameters = 0;
    int Nray = 0;  // rays per fan for the analyses
    int WorkFlag = 0;
    int EnablePipe = 0;
    int DrawAllRays = 0;
    int WorkInt = 0;
    int FirstOrderByRealRays = 1;
    int Nd = 64;  // side of the PSF matrices
    int NdPower = 0;
    int Difrac = 0;
    double Discrete = 0.0;  // diffraction sampling scale, mm
    double PupilStep = 0.0;
    int HOEOrderBound = 0;
    int ShowRecommendation = 1;
    int IdealPupil = 0;
    int Coord = 1;  // positions and tilts in files: 0 relative, 1 absolute
    double N1 = 0.0;  // index of the surrounding medium
    double WorkValue2 = 0.0;
    double FocalLength = 0.0;
    double BackFocalDistance = 0.0;
    double PupilArea = 0.0;
    double PsfCentre[2] = {0.0, 0.0};  // z, then y
    double Magnification = 0.0;
    double EntrancePupilDiameter = 0.0;
    DPOINT3 EntrancePupil;  // x: axial position; y, z: centre
    int EntrancePupilFlag = 1;
    double ExitPupilDiameter = 0.0;
    DPOINT3 ExitPupil;
    int ExitPupilFlag = 1;
    double Dentr = 0.0;  // entrance-pupil diameter given for the aperture
    int StopSurface = -1;
    int Naper = 0;
};

class TOpticalSystem {
public:
    STRING Name;
    Mem<TSurface*> Surfaces;  // one per row; the system deletes them
    TOpticalSystemInformation Info;
    TEikonalInfo TraceResult;
    Mem<float> PsfMatrix;     // Nd x Nd: real part, then intensity
    Mem<float> PsfImaginary;  // Nd x Nd

    // Second spellings of the PSF results.
    Mem<float>& PsfRe = PsfMatrix;
    Mem<float>& PsfIm = PsfImaginary;
    double& PsfCentreZ = Info.PsfCentre[0];
    double& PsfCentreY = Info.PsfCentre[1];

    TOpticalSystem();
    // Whole systems are copied through the system file.
    TOpticalSystem(const TOpticalSystem&) = delete;
    TOpticalSystem& operator=(const TOpticalSystem&) = delete;
    ~TOpticalSystem();

    int SurfaceCount() const { return Surfaces.rows * Surfaces.cols; }

    // Deletes every surface and resets the aperture and object settings.
    void DeleteSurfaces();
    // Appends s, which passes into the system's ownership. A surface after
    // others gets both indices from the index in front of the last one.
    TSurface* AddSurface(TSurface* s);
    // Puts s (now owned by the system) at index i; below 0 inserts first,
    // past the end appends. Returns 1.
    int InsertSurface(TSurface* s, int i);
    // Deletes surface i; an index outside the list changes nothing.
    void DeleteSurface(int i);
    int HasRasterSurfaces() const;
};
