/*
 * Keeps the optimizer's target functions: their required values and weights for each
 * configuration, beam, wavelength and ray. AttachSystem and Read fill the settings, AdjustToSystem
 * fits the lists to the system, and BuildIndex then numbers the functions that carry weight. The
 * optimizer sees just those numbers, which Residual turns back into list entries for Target,
 * Weight and Value. A change of weights or list sizes therefore has to be followed by a new index.
 * Write and Read exchange the settings with a text file, one section per configuration.
 */
#include "optimize/functions.h"

#include "core/read1nf.h"
#include "model/document.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int MinRaysInBeam = 3;
// A fan of more rays is not drawn nor traced: it only bounds what a damaged
// file can make the lists allocate.
constexpr int MaxRaysInBeam = 1000;
constexpr int MaxBeamLines = 20;
constexpr double MinutesPerDegree = 60.0;

int Length(const TFunctionList& list) { return list.rows * list.cols; }

// n entries, each d with its computed value cleared.
void FillList(TFunctionList& list, int rows, int cols, TFunctionDescription d)
{
    d.Value = 0.0;
    if (list.rows != rows || list.cols != cols)
        list = TFunctionList(rows, cols);
    list.Fill(d);
}

// Every wavelength row becomes a copy of row 0.
void CopyFirstRow(TFunctionList& list)
{
    for (int r = 0; r < list.cols; ++r)
        for (int w = 1; w < list.rows; ++w)
            list.data[w + r * list.rows] = list.data[r * list.rows];
}

int ClampRays(int n) { return std::clamp(n, MinRaysInBeam, MaxRaysInBeam); }

// Configuration 0 has the plain header, the others carry their number, as in "[Functions 2]".
std::string SectionHeader(int c)
{
    return c == 0 ? std::string("[Functions]") : "[Functions " + std::to_string(c) + "]";
}

// The six lists of one entry per wavelength, in the order of their pairs.
enum { PairFocus, PairMagnification, PairLength, PairSfs, PairDistor, PairStrehl, SinglePairs };
// The names are file keys once _R or _W is added, as in Focus_R. Their order, the enum's and that
// of the table in SingleList must agree, or values would land in the wrong list.
const char* const PairNames[SinglePairs] = {"Focus", "Magnification", "LengthOfSystem", "Sfs", "Distor", "Strehl"};

TFunctionList& SingleList(TFunctionsParameters& E, int pair)
{
    TFunctionList* lists[SinglePairs] = {&E.Focus, &E.Magnification, &E.LengthOfSystem, &E.Sfs, &E.Distor,
                                         &E.Strehl};
    return *lists[pair];
}

}  // namespace

// The pairs a section does not give keep the previous section's values.
struct TFunctionsReadState {
    TFunctionDescription Pair[SinglePairs];
    // Strehl starts from a target of 1, the value of a perfect image, where the other pairs start
    // from the defaults of their type.
    TFunctionsReadState() { Pair[PairStrehl].Required = 1.0; }
};

int TOptimizationFaults::HasFault() const
{
    return NoIntersection || ChiefRayFails || InternalReflection || GeneralNotComputed ? 1 : 0;
}

// Keeps the largest height that passed, rounded down to hundredths so that it does not overstate
// what got through: 12.347 is kept as 12.34.
void TOptimizationFaults::NotePassingHeight(double h)
{
    const double a = std::fabs(h);
    if (a > PassingHeight)
        PassingHeight = std::floor(100 * a) / 100;
}

// Keeps the smallest failing height, with 0 standing for none so far. The first one is stored as
// it is and smaller ones are rounded down: 8.126 stays, then 7.519 becomes 7.51.
void TOptimizationFaults::NoteFailingHeight(double h)
{
    const double a = std::fabs(h);
    if (FailingHeight == 0)
        FailingHeight = a;
    else if (a < FailingHeight)
        FailingHeight = std::floor(100 * a) / 100;
}

int TOptimizationFunctions::Wavelengths() const
{
    if (!PolychromeOptimization || !Doc)
        return 1;
    // At least 1 even for an empty spectrum, so that the lists keep a row 0 to copy from.
    return std::max(Doc->Info.Spectrum.rows * Doc->Info.Spectrum.cols, 1);
}

// Starts new settings from the system's own fields and present first-order data, with those data
// as targets of weight 0. Attaching the same document again keeps the settings; a null document is
// stored and nothing else changes.
void TOptimizationFunctions::AttachSystem(TSystemImage* doc)
{
    if (doc == Doc)
        return;
    Doc = doc;
    if (!Doc)
        return;
    const int configurations = std::max(Doc->ConfigurationCount(), 1);
    const int W = Wavelengths();
    Settings = Mem<TFunctionsParameters>(configurations, std::max(Doc->Info.AlfaM.rows, 1));
    const int current = Doc->CurrentConfiguration;
    for (int c = 0; c < configurations; ++c) {
        Doc->SelectConfiguration(c);
        // Info must hold the data of the configuration just selected before they are taken as
        // targets.
        Doc->TOpticalSystem::Prepare(0, 1, 0);
        const TOpticalSystemInformation& info = Doc->Info;
        const int fields = info.AlfaM.rows * info.AlfaM.cols;
        // The table was sized by the configuration current at the start; one with more fields
        // widens it for all configurations.
        if (fields > Beams())
            Settings.Resize(configurations, fields);
        for (int k = 0; k < fields; ++k) {
            TFunctionsParameters& E = Element(c, k);
            E.Ybeam = info.AlfaM.data[k];
            E.Zbeam = 0.0;
            E.Wbeam = 1.0;
            E.Unit = info.Unit;
            E.NrayInBeam = info.Nray;
        }
        // Only beam 0 gets these targets, because BuildIndex takes them from there.
        TFunctionsParameters& E = Element(c, 0);
        FillList(E.Focus, W, 1, {info.FocalLength, 0.0});
        FillList(E.Magnification, W, 1, {info.Magnification, 0.0});
        FillList(E.Sfs, W, 1, {info.BackFocalDistance, 0.0});
        FillList(E.LengthOfSystem, W, 1, {Doc->GetLength(), 0.0});
        FillList(E.Strehl, W, 1, {1.0, 0.0});
    }
    // The loop has gone through the configurations, so the caller's one is selected again.
    Doc->SelectConfiguration(current);
    Extents = Mem<DPOINT3>(Doc->SurfaceCount(), 1);
    AdjustToSystem();
}

// Must run after the number of configurations, wavelengths or rays has changed. Row 0 of each list
// is the master: its targets and weights are copied to the other wavelengths, overwriting
// differences between them.
void TOptimizationFunctions::AdjustToSystem()
{
    if (Doc && Configurations() != std::max(Doc->ConfigurationCount(), 1))
        Settings.Resize(std::max(Doc->ConfigurationCount(), 1), std::max(Beams(), 1));
    const int W = Wavelengths();
    for (int k = 0; k < Settings.rows * Settings.cols; ++k) {
        TFunctionsParameters& E = Settings.data[k];
        E.NrayInBeam = ClampRays(E.NrayInBeam);
        for (TFunctionList* list : {&E.AberT, &E.AberTSag, &E.AberW, &E.AberWSag}) {
            list->Resize(W, E.NrayInBeam);
            CopyFirstRow(*list);
        }
        for (int pair = 0; pair < SinglePairs; ++pair) {
            SingleList(E, pair).Resize(W, 1);
            CopyFirstRow(SingleList(E, pair));
        }
    }
    // Old index entries may point to rows or rays that are gone, or miss new ones.
    BuildIndex();
}

void TOptimizationFunctions::SetPolychrome(int on)
{
    PolychromeOptimization = on;
    AdjustToSystem();
}

// Numbers the weighted functions by configuration, beam, wavelength, kind and ray, in that order
// of nesting. With one configuration, two beams of weight 1, three wavelengths, five rays and only
// Focus and AberT weighted there are 3 + 2 * 3 * 5 = 33: number 0 is Focus, 1 to 5 are the rays of
// beam 0 and 6 is Focus at the next wavelength.
void TOptimizationFunctions::BuildIndex()
{
    Index.clear();
    Faults.Clear();
    if (Settings.rows * Settings.cols == 0)
        return;
    const int W = Length(Element(0, 0).Focus);
    // The bounds are tested first, so a list shorter than Focus adds nothing instead of being read
    // past its end.
    const auto weighted = [](const TFunctionList& list, int w, int r) {
        return w < list.rows && r < list.cols && list.data[w + r * list.rows].Weight != 0;
    };
    for (int c = 0; c < Configurations(); ++c) {
        for (int b = 0; b < Beams(); ++b) {
            const TFunctionsParameters& E = Element(c, b);
            for (int w = 0; w < W; ++w) {
                const auto add = [&](int kind, int ray) { Index.push_back({c, b, kind, ray, w}); };
                // These belong to the configuration as a whole; taking them from each beam would
                // count them several times.
                if (b == 0) {
                    if (weighted(E.Focus, w, 0)) add(KindFocus, 0);
                    if (weighted(E.Sfs, w, 0)) add(KindSfs, 0);
                    if (weighted(E.LengthOfSystem, w, 0)) add(KindLength, 0);
                    if (weighted(E.Magnification, w, 0)) add(KindMagnification, 0);
                    if (weighted(E.Strehl, w, 0)) add(KindStrehl, 0);
                    // The narcissus value does not depend on the wavelength and gets a single
                    // entry.
                    if (w == 0 && E.Narciss.Weight != 0) add(KindNarciss, 0);
                }
                if (weighted(E.Distor, w, 0)) add(KindDistor, 0);
                // A beam of weight 0 adds no aberrations, which would weigh nothing, but its
                // distortion above is still taken.
                if (E.Wbeam == 0)
                    continue;
                for (int r = 0; r < E.NrayInBeam; ++r) {
                    if (weighted(E.AberT, w, r)) add(KindAberT, r);
                    if (EnableSagittalRays && weighted(E.AberTSag, w, r)) add(KindAberTSag, r);
                    if (weighted(E.AberW, w, r)) add(KindAberW, r);
                    if (EnableSagittalRays && weighted(E.AberWSag, w, r)) add(KindAberWSag, r);
                }
            }
        }
    }
}

// Finds the list entry behind function number l. Each part of the index entry is checked against
// the present sizes, since the settings can shrink after the index was built; a number that no
// longer fits gives null, which Target, Weight and Value turn into 0.
const TFunctionDescription* TOptimizationFunctions::Residual(int l) const
{
    if (l < 0 || l >= FunctionCount())
        return nullptr;
    const TIndexOfFunction& x = Index[l];
    if (x.Config < 0 || x.Config >= Configurations() || x.Beam < 0 || x.Beam >= Beams())
        return nullptr;
    const TFunctionsParameters& E = Element(x.Config, x.Beam);
    const TFunctionList* list = nullptr;
    switch (x.Kind) {
    case KindFocus: list = &E.Focus; break;
    case KindSfs: list = &E.Sfs; break;
    case KindAberT: list = &E.AberT; break;
    case KindAberTSag: list = &E.AberTSag; break;
    case KindAberW: list = &E.AberW; break;
    case KindAberWSag: list = &E.AberWSag; break;
    case KindDistor: list = &E.Distor; break;
    // A single value and not a list, so the wavelength and ray checks below do not apply.
    case KindNarciss: return &E.Narciss;
    case KindLength: list = &E.LengthOfSystem; break;
    case KindMagnification: list = &E.Magnification; break;
    case KindStrehl: list = &E.Strehl; break;
    default: return nullptr;
    }
    if (x.Wave < 0 || x.Wave >= list->rows || x.Ray < 0 || x.Ray >= list->cols)
        return nullptr;
    return &list->data[x.Wave + x.Ray * list->rows];
}

double TOptimizationFunctions::Target(int l) const
{
    const TFunctionDescription* d = Residual(l);
    return d ? d->Required : 0.0;
}

double TOptimizationFunctions::Weight(int l) const
{
    const TFunctionDescription* d = Residual(l);
    if (!d)
        return 0.0;
    const TIndexOfFunction& x = Index[l];
    // Relies on the four aberration kinds being neighbours in the enumeration. For them the beam's
    // weight multiplies in: a function weight of 2 in a beam of weight 0.5 counts as 1.
    const bool aberration = x.Kind >= KindAberT && x.Kind <= KindAberWSag;
    return aberration ? d->Weight * Element(x.Config, x.Beam).Wbeam : d->Weight;
}

double TOptimizationFunctions::Value(int l) const
{
    const TFunctionDescription* d = Residual(l);
    return d ? d->Value : 0.0;
}

// A list is written as one target and one weight, taken from the first element of beam 0, so
// differences between rays, wavelengths or beams are not kept. The sagittal lists are left out;
// ReadSection makes them from the meridional values.
void TOptimizationFunctions::WriteSection(FILE* out, int c) const
{
    const TFunctionsParameters& E = Element(c, 0);
    const auto pair = [out](const char* name, const TFunctionList& list) {
        const TFunctionDescription d = Length(list) > 0 ? list.data[0] : TFunctionDescription();
        std::fprintf(out, "%s_R=%g; %s_W=%g\n", name, d.Required, name, d.Weight);
    };
    pair("Focus", E.Focus);
    pair("Magnification", E.Magnification);
    pair("LengthOfSystem", E.LengthOfSystem);
    pair("Sfs", E.Sfs);
    pair("AberT", E.AberT);
    pair("AberW", E.AberW);
    std::fprintf(out, "\n");
    pair("Distor", E.Distor);
    pair("Strehl", E.Strehl);
    std::fprintf(out, "Narciss_W=%g; ScannerSurface=%d\n\n", E.Narciss.Weight, E.ScannerSurface);
    std::fprintf(out, "NrayInBeam=%d\n", E.NrayInBeam);
    // These switches apply to the whole optimization, so the first section alone carries them.
    if (c == 0) {
        std::fprintf(out, "EnableSagittalRays=%d\n", EnableSagittalRays);
        std::fprintf(out, "ShowEachStep=%d\n", ShowEachStep);
        std::fprintf(out, "PolychromeOptimization=%d\n", PolychromeOptimization);
        std::fprintf(out, "SettingImageSurfaceType=%d\n\n", SettingImageSurfaceType);
    }
    std::fprintf(out, "Unit=%d\n", E.Unit);
    // Beams after the last one off axis are dropped: fields 0, 5, 0 write two lines. Beam 0 is
    // written in any case, and ReadSection counts by the same rule.
    int last = 0;
    for (int b = 0; b < Beams(); ++b)
        if (Element(c, b).Ybeam != 0 || Element(c, b).Zbeam != 0)
            last = b;
    // With Unit 1 the file holds minutes while the settings hold degrees: 1.5 is written as 90.
    const double scale = E.Unit == 1 ? MinutesPerDegree : 1.0;
    for (int b = 0; b <= last; ++b) {
        const TFunctionsParameters& beam = Element(c, b);
        std::fprintf(out, "{ Ybeam=%g; Zbeam=%g; Wbeam=%g }\n", beam.Ybeam * scale, beam.Zbeam * scale, beam.Wbeam);
    }
    std::fprintf(out, "\n");
}

int TOptimizationFunctions::Write(const STRING& fileName)
{
    if (!Doc || Beams() == 0)
        return 0;
    TRead1NF writer;
    FILE* out = writer.Open(fileName, 1);
    if (!out)
        return 0;
    const int configurations = std::min(Doc->ConfigurationCount(), Configurations());
    bool committed = true;
    for (int c = 0; c < configurations; ++c) {
        writer.BeginSection(SectionHeader(c));
        WriteSection(out, c);
        // Commit comes first in the expression, so that later sections are still committed after
        // one has failed.
        committed = writer.Commit() && committed;
    }
    // Close is likewise called whatever the commits gave.
    return writer.Close() && committed ? 1 : 0;
}

// Binds the keys to variables, reads the section in one go and then spreads the values over the
// lists. The pairs go through state, which lives on from section to section, whereas the
// aberration targets start anew in each.
void TOptimizationFunctions::ReadSection(TRead1NF& reader, int c, TFunctionsReadState& state)
{
    TFunctionsParameters* E = &Element(c, 0);
    for (int pair = 0; pair < SinglePairs; ++pair) {
        const std::string name = PairNames[pair];
        reader.BindDouble((name + "_R").c_str(), &state.Pair[pair].Required);
        reader.BindDouble((name + "_W").c_str(), &state.Pair[pair].Weight);
    }
    TFunctionDescription aberT, aberW;
    reader.BindDouble("AberT_R", &aberT.Required);
    reader.BindDouble("AberT_W", &aberT.Weight);
    reader.BindDouble("AberW_R", &aberW.Required);
    reader.BindDouble("AberW_W", &aberW.Weight);
    reader.BindDouble("Narciss_W", &E->Narciss.Weight);
    reader.BindInt("ScannerSurface", &E->ScannerSurface);
    reader.BindInt("NrayInBeam", &E->NrayInBeam);
    reader.BindInt("Unit", &E->Unit);
    reader.BindInt("EnableSagittalRays", &EnableSagittalRays);
    reader.BindInt("ShowEachStep", &ShowEachStep);
    reader.BindInt("PolychromeOptimization", &PolychromeOptimization);
    reader.BindInt("SettingImageSurfaceType", &SettingImageSurfaceType);
    double Y[MaxBeamLines] = {}, Z[MaxBeamLines] = {}, Wb[MaxBeamLines] = {};
    reader.BindDouble("Ybeam", Y);
    reader.BindDouble("Zbeam", Z);
    reader.BindDouble("Wbeam", Wb);
    // The bound addresses point into beam 0 of this configuration, so the settings must not be
    // resized before this call.
    reader.Read(0);

    // A negative scanner surface is shown and used as surface 0.
    E->ScannerSurface = std::max(E->ScannerSurface, 0);
    E->NrayInBeam = ClampRays(E->NrayInBeam);
    // Asked for after reading, because the section may have switched PolychromeOptimization and
    // with it the number of wavelengths.
    const int W = Wavelengths();
    for (int pair = 0; pair < SinglePairs; ++pair)
        FillList(SingleList(*E, pair), W, 1, state.Pair[pair]);
    FillList(E->AberT, W, E->NrayInBeam, aberT);
    FillList(E->AberW, W, E->NrayInBeam, aberW);
    // The sagittal lists share the meridional targets, and their weights too when sagittal rays
    // are on. Clearing the weights has to wait until the meridional lists are filled.
    if (!EnableSagittalRays)
        aberT.Weight = aberW.Weight = 0.0;
    FillList(E->AberTSag, W, E->NrayInBeam, aberT);
    FillList(E->AberWSag, W, E->NrayInBeam, aberW);

    const double scale = E->Unit == 1 ? 1 / MinutesPerDegree : 1.0;
    // The last beam off axis sets the count, so an axial beam between others survives: 0, 5, 0, 7
    // gives four beams and all zeros give one.
    int count = 1;
    for (int b = 0; b < MaxBeamLines; ++b) {
        Y[b] *= scale;
        Z[b] *= scale;
        if (Y[b] != 0 || Z[b] != 0)
            count = b + 1;
    }
    if (count != Beams()) {
        // Resizing may move the elements, so the pointer to beam 0 is fetched again.
        Settings.Resize(Configurations(), count);
        E = &Element(c, 0);
    }
    for (int b = 0; b < count; ++b) {
        TFunctionsParameters& beam = Element(c, b);
        // The file gives one set of functions per section; the other beams take it over from beam
        // 0 and differ in position and weight.
        if (b > 0)
            beam = *E;
        beam.Ybeam = Y[b];
        beam.Zbeam = Z[b];
        beam.Wbeam = Wb[b];
    }
}

// Used for a configuration without a section: the present first-order data become the targets, and
// just the focal length and the meridional transverse aberrations get weight. Beam positions and
// weights stay. Without a document, or if the configuration cannot be selected, those targets are
// 0.
void TOptimizationFunctions::SetDefaults(int c)
{
    const int W = Wavelengths();
    double focal = 0, magnification = 0, sfs = 0, length = 0;
    if (Doc && Doc->SelectConfiguration(c)) {
        Doc->TOpticalSystem::Prepare(0, 1, 0);
        focal = Doc->Info.FocalLength;
        magnification = Doc->Info.Magnification;
        sfs = Doc->Info.BackFocalDistance;
        length = Doc->GetLength();
    }
    for (int b = 0; b < Beams(); ++b) {
        TFunctionsParameters& E = Element(c, b);
        const int n = ClampRays(E.NrayInBeam);
        FillList(E.Focus, W, 1, {focal, 1.0});
        FillList(E.Magnification, W, 1, {magnification, 0.0});
        FillList(E.Sfs, W, 1, {sfs, 0.0});
        FillList(E.LengthOfSystem, W, 1, {length, 0.0});
        FillList(E.Strehl, W, 1, {1.0, 0.0});
        FillList(E.AberT, W, n, {0.0, 1.0});
        FillList(E.AberTSag, W, n, {});
        FillList(E.AberW, W, n, {});
        FillList(E.AberWSag, W, n, {});
        FillList(E.Distor, W, 1, {});
    }
}

// Returns 1 when the file opened and a section was found for each configuration. Otherwise the
// settings are still complete, with defaults filling the gaps.
int TOptimizationFunctions::Read(const STRING& fileName)
{
    TRead1NF reader;
    bool found = reader.Open(fileName, 0) != nullptr;
    const bool opened = found;
    const int current = Doc ? Doc->CurrentConfiguration : 0;
    TFunctionsReadState state;
    for (int c = 0; c < Configurations(); ++c) {
        // Once a section is missing the search ends for good: if section 1 of three is absent,
        // configurations 1 and 2 both get defaults and section 2 is not looked for.
        found = found && reader.FindSection(SectionHeader(c));
        if (found)
            ReadSection(reader, c, state);
        else
            SetDefaults(c);
    }
    reader.Close();
    if (Doc)
        Doc->SelectConfiguration(current);
    // Comes last because the sections may have changed the ray counts, the wavelengths and the
    // weights that the index is built from.
    AdjustToSystem();
    return opened && found ? 1 : 0;
}
