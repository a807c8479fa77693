#pragma once
// TOpticalSystem: one optical system in one configuration: its name, its
// surfaces in order (owned), the settings and computed first-order values
// of TOpticalSystemInformation, the record of the last reference trace and
// the two matrices of the point-spread-function computation.
//
// Units: lengths in mm, wavelengths in um, tilt angles in radians, field
// values in degrees (object at infinity) or mm (finite object), temperature
// in degrees Celsius, pressure in mm Hg.

#include <cstdio>
#include <functional>

#include "core/dpoint.h"
#include "core/mem.h"
#include "core/str.h"
#include "model/rays.h"
#include "model/surface.h"

class TRayBatch;
class TRead1NF;

// 1 when some system has changed since its first-order data were last
// computed; only the first-order update clears it. One per thread: worker
// threads that compute on copies of systems mark only their own. (The
// libraries are linked statically into programs, so the thread's block is
// reached directly: the linker's rewriting of the other access model breaks
// the sanitizer's null check of the address.)
extern thread_local int SystemModified __attribute__((tls_model("local-exec")));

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
    int ShowPupils = 0;  // each beam shows its pupils (the settings' Show page)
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

// The entrance- and exit-pupil records of info, put back when this ends: a
// trace aimed elsewhere on the way leaves them as they were.
class TPupilRecordsKeeper {
public:
    explicit TPupilRecordsKeeper(TOpticalSystemInformation& info)
        : info_(info), entranceD_(info.EntrancePupilDiameter), exitD_(info.ExitPupilDiameter),
          entrance_(info.EntrancePupil), exit_(info.ExitPupil), entranceFlag_(info.EntrancePupilFlag),
          exitFlag_(info.ExitPupilFlag)
    {
    }
    ~TPupilRecordsKeeper()
    {
        info_.EntrancePupilDiameter = entranceD_, info_.ExitPupilDiameter = exitD_;
        info_.EntrancePupil = entrance_, info_.ExitPupil = exit_;
        info_.EntrancePupilFlag = entranceFlag_, info_.ExitPupilFlag = exitFlag_;
    }
    TPupilRecordsKeeper(const TPupilRecordsKeeper&) = delete;
    TPupilRecordsKeeper& operator=(const TPupilRecordsKeeper&) = delete;

private:
    TOpticalSystemInformation& info_;
    double entranceD_, exitD_;
    DPOINT3 entrance_, exit_;
    int entranceFlag_, exitFlag_;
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
    // The catalog glasses of the system that are missing or not transparent
    // over its spectrum, as the warning lists them; empty when all are usable.
    STRING FindNonTransparentGlasses() const;

    // Frames of the surfaces. Indices count from 0; every setter sets
    // SystemModified, also when it changes nothing.
    // absolute 1: the vertex of i in system coordinates; else seen in the
    // frame of ref. An i outside the list means the last surface.
    DPOINT3 GetSurfacePosition(int i, int ref, int absolute) const;
    // absolute 1: pos in system coordinates; else pos read in the frame of ref.
    void SetSurfacePosition(int i, int ref, DPOINT3 pos, int absolute);
    // absolute 1: the tilt of i; else the y and z tilts less those of ref.
    DPOINT3 GetSurfaceAngles(int i, int ref, int absolute) const;
    // Gives i the tilt angles and turns its vertex about pivot by the change.
    void SetSurfaceAngles(int i, int ref, DPOINT3 pivot, DPOINT3 angles, int absolute);
    // Turn surface i (vertex and tilt) by angles about the vertex of centre
    // or about a point; the list forms turn first..last (last < 0: to the end).
    void RotateSurfaceAbout(int i, int centre, DPOINT3 angles);
    void RotateSurfaceAboutPoint(int i, DPOINT3 point, DPOINT3 angles);
    void RotateSurfacesAbout(int first, int last, int centre, DPOINT3 angles);
    void RotateSurfacesAboutPoint(int first, int last, DPOINT3 point, DPOINT3 angles);
    // A point and a direction in the frame of surface i; unchanged for an i
    // outside the list.
    TIntersectionPoint ToSurfaceFrame(int i, DPOINT3 point, DPOINT3 direction) const;
    TIntersectionPoint ToSurfaceFrame(int i, const TIntersectionPoint& record) const
    {
        return ToSurfaceFrame(i, record.Point, record.Direction);
    }

    // Traces the ray (system coordinates) from surface first to the last one.
    // mode 1 plain, 2 reference ray, 3 path difference and transmission
    // against the last reference; mode > 0 hands the ray back in the frame of
    // the last surface traced, mode < 0 in system coordinates. With a path
    // the points are recorded, closed by one stop record; a reused list keeps
    // its block. Returns 1 when the ray passed, else 0.
    int TraceRay(TCurrentRay& ray, int mode, Mem<TIntersectionPoint>* path, int first);
    // Traces every ray of the batch as TraceRay traces it, without paths:
    // modes 1, -1 and 3 (and -3), the results per ray in the batch (mode 3:
    // path differences and transmissions; the record keeps the last ray's).
    // Without light pipes the batch is spread over threads workers (the same
    // bits as one), and modes 1 and -1 touch nothing of the system, so
    // several threads may trace it at once, each into a batch of its own.
    // Returns the number of rays that passed.
    int TraceRays(TRayBatch& batch, int mode, int first, int threads = 1);
    // TraceRays without light pipes and mode 2 and without touching the
    // record, for any mode; RecordLastRay then leaves the record as
    // TraceRays leaves it after a mode-3 batch whose last ray gave these
    // values.
    int TraceBatch(TRayBatch& batch, int mode, int first, int threads = 1) const;
    void RecordLastRay(double pathDifference, double transmission);

    // The system file (.os). ReadFile replaces the surfaces and, key by key,
    // the settings, then prepares the system; nameMode 0 takes the file's
    // name when it has one, 1 the path, else the name stays. 1 when read and
    // prepared; 0 when the file cannot be opened (the system is then
    // unchanged) or the preparation failed. *read is 1 once the file's
    // surfaces replaced the system's, whatever the preparation gave, and 0
    // when the system is unchanged. WriteFile updates the file in place
    // (null: the system's Name); 0 for a read-only file, or with one beep
    // when the file cannot be opened.
    int ReadFile(const char* path, int nameMode, int* read = nullptr);
    int WriteFile(const char* path);
    // WriteFile with further sections, which more prints into the same
    // session: the file is replaced once, whole, or not at all, and more
    // returning false fails the save. errno tells why a save failed.
    using MoreSections = std::function<bool(TRead1NF& writer, FILE* out)>;
    int WriteFile(const char* path, const MoreSections& more);

    // Preparation for computation: indices of all media at lambdaW (0: the
    // system's LambdaW), thermal adaptation and, with full, pipes and the
    // first-order data. 0 without surfaces, -1 when a glass is missing (with
    // the warning box when showMessage), 1 when full is 0, else Update's
    // result.
    int Prepare(double lambdaW, int full, int showMessage);
    // Sets the index of every medium; returns the unusable glass references,
    // separated by ", ". Temperature or pressure 0 keeps the system's value.
    STRING CalcRefractiveIndices(double lambda, double temperature = 0, double pressure = 0);
    // Scales radii, thicknesses and coefficients from GeometryTemperature to
    // Temperature.
    void ApplyThermalExpansion();
    // Two planes 10 mm apart, aperture diameter 10, prepared.
    void MakeNew();

    // Ray set-up (system coordinates, Status 1). Field values are degrees
    // for an object at infinity, mm otherwise; pupil values mm from the
    // entrance pupil's centre.
    TCurrentRay SetupRay(double fieldY, double fieldZ, double pupilY, double pupilZ);
    // SetupRay of one field point through count pupil points, into the batch
    // (sized to count).
    void SetupRays(double fieldY, double fieldZ, const double* pupilY, const double* pupilZ, int count,
                   TRayBatch& batch);
    // One row of pupil points (y, z0 + i dz), i < count, of the field point
    // set up and traced in mode 3 into out; the number of rays that passed.
    // Without light pipes the record stays untouched (TraceBatch), so rows
    // may be traced on several threads at once.
    int TracePupilRow(double beamY, double beamZ, double y, double z0, double dz, int count, TRayBatch& out);
    // From (0, y, z) of the vertex plane of surface |i| with slope angles
    // (radians), forwards for i >= 0; Status -5 for |i| past the last.
    TCurrentRay SetupRayFromPoint(int i, double y, double z, double angleY, double angleZ);
    // From the vertex plane of surface |i| towards the next surface (in the
    // direction of i's sign) at a non-zero distance: anglesMode 0 from (a, b)
    // through (c, d) of that surface; else with angles a, b (degrees) through
    // (c, d). Status -5 for |i| past the last.
    TCurrentRay SetupRayToSurface(int i, double a, double b, double c, double d, int anglesMode);
    // Stop, both pupils and the chief ray of a field point: 1 found, 0 not
    // bracketed, -1 failure (PendingStatusMessage says so).
    int FindChiefRay(double beamY, double beamZ);

    // Pupils, stop and first-order data when SystemModified is set: 1 when
    // nothing had changed, -1 with fewer than two surfaces, else
    // FindChiefRay's result.
    int Update(double beamY, double beamZ);
    // First-order trace over surfaces first..last (last < first backwards,
    // last < 0 to the end); the ray ends in the frame of last. 1 passed,
    // else 0.
    int TraceParaxialRay(TCurrentRay& ray, int first, int last, Mem<TIntersectionPoint>* path);

    // One beam per field value, RaysPerBeam meridional rays over the pupil.
    void SetupBeams(const Mem<double>& fields, TBeamsPar& beams);
    // Moves the last surface to the plane of best focus over the fields
    // (null: AlfaM; null z: 0).
    void SetBestImagePlane(const Mem<double>* fieldsY, const Mem<double>* fieldsZ);
    void BuildRayFans(const Mem<double>* fieldsY, const Mem<double>* fieldsZ)
    {
        SetBestImagePlane(fieldsY, fieldsZ);
    }
    // Discrete and PupilStep from the pupils and LambdaW.
    void ComputeDiscrete();
    // Turns the system around: last surface first.
    void Reverse();

    // Copies source into target through a temporary system file: 1 copied;
    // 0 when the file could not be written (target untouched) or read back.
    static int Duplicate(TOpticalSystem& target, const TOpticalSystem& source);
    // The same copy made in memory: target gets what the system file keeps
    // of source, as the reader would give it back (its other settings stay;
    // coefficient lists at the file's 9 digits, lengths and tilts without
    // the file's rounding). With prepare 1 the
    // result is the preparation's, as Duplicate's; prepare 0 leaves the
    // target unprepared and returns 1.
    static int Copy(TOpticalSystem& target, const TOpticalSystem& source, int prepare = 1);
    // Moves surfaces first..last (mode 1; else first to the end) by the
    // displacement in system coordinates; tilts stay.
    void ShiftSurfaces(int first, int last, double dx, double dy, double dz, int mode);
    void ShiftSurfaces(int first, int last, DPOINT3 displacement, int mode)
    {
        ShiftSurfaces(first, last, displacement.x, displacement.y, displacement.z, mode);
    }
    // The sum of the distances between consecutive vertices.
    double GetLength() const;
    // Strehl ratio of the on-axis image from two PSFs (real and ideal pupil)
    // and its estimate exp(-4 pi^2 variance) from the wavefront.
    void GetStrehlRatio(double& strehl, double& estimate, int nd);
};

// Nd := the smallest power of two >= Nd and >= 8; NdPower its logarithm.
void RoundUpToPowerOfTwo(TOpticalSystem& system);

// The warning of the last failed chief-ray search, shown and emptied by the
// editor's redraw; one text under two names.
extern STRING PendingStatusMessage;
extern STRING& LastTraceWarning;
// Sends this thread's chief-ray warnings to sink instead (null: back to
// PendingStatusMessage); returns the sink before. Worker threads that compute
// on copies of systems keep their warnings apart so.
STRING* RedirectChiefRayWarnings(STRING* sink);

namespace osfile::test {
// The most surfaces ReadFile accepts, lowered for the fuzz target (the stop
// search is quadratic in the count); 0 restores the file's own limit.
void SetSurfaceLimitForTests(int limit);
}  // namespace osfile::test
