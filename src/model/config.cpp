// The configurations of a document and their "[Config_n]" sections in the
// system file.

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "core/read1nf.h"
#include "model/document.h"
#include "platform/user/msgbox.h"

namespace {

// Bounds both the sections read and the stale ones removed; headers with a higher number are left
// alone.
constexpr int MaxConfigurations = 999;
constexpr int MaxFieldValues = 100;

std::string ConfigHeader(int j) { return "[Config_" + std::to_string(j) + "]"; }

// The numbers n of the "[Config_n]" headers in the file (any case).
std::vector<int> ConfigSectionsIn(const std::string& path)
{
    std::vector<int> found;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        int n = 0, end = 0;
        // The prefix "[Config_" has 8 characters, so a shorter or equal line cannot hold a number.
        // %n sets end once the closing bracket has matched, so "[Config_3" without it still
        // converts the number but leaves end at 0 and is refused.
        if (line.size() > 8 && line[0] == '[' && std::sscanf(line.c_str() + 1, "%*1[cC]%*1[oO]%*1[nN]%*1[fF]%*1[iI]%*1[gG]_%d]%n", &n, &end) == 1 && end > 0)
            found.push_back(n);
    }
    return found;
}

// Writes the fields that ReadConfigSection binds by name; the names and the factor for Unit must
// agree in both.
bool WriteConfigSection(TRead1NF& writer, int j, const TConfigurationParameters& c)
{
    FILE* out = writer.BeginSection(ConfigHeader(j));
    if (!out)
        return false;
    std::fprintf(out, "Naper=%d; Dzr=%.15g\n", c.Naper, c.Dzr);
    std::fprintf(out, "Unit=%d\n", c.Unit);
    std::fputs("AlfaM=", out);
    const int count = c.AlfaM.rows * c.AlfaM.cols;
    // With Unit 1 the file holds 60 times the value in memory: 0.5 is written as 30 and divided
    // back on reading.
    for (int i = 0; i < count; ++i)
        std::fprintf(out, i ? ",%.15g" : "%.15g", c.Unit == 1 ? c.AlfaM.data[i] * 60 : c.AlfaM.data[i]);
    std::fputs(";\n", out);
    for (int i = 0; i < c.Displacement.rows; ++i) {
        const DPOINT3 d = c.Displacement.data[i];
        // Rows that are zero in all three directions are left out.
        if (d.x != 0 || d.y != 0 || d.z != 0)
            std::fprintf(out, "dX(%d)=%.15g ; dY(%d)=%.15g; dZ(%d)=%.15g;\n", i, d.x, i, d.y, i, d.z);
    }
    std::fputs("\n", out);
    return writer.Commit();
}

// The "[Config_n]" sections of the configurations after the base, and the
// removal of those of configurations that no longer exist.
bool WriteConfigSections(TRead1NF& writer, const std::string& target, const Mem<TConfigurationParameters>& rows)
{
    const int n = rows.rows;
    for (int j = 1; j < n; ++j)
        if (!WriteConfigSection(writer, j, rows.data[j]))
            return false;
    // With three configurations, sections 1 and 2 were just written, and any from 3 to 999 in the
    // target are removed.
    std::vector<std::string> stale;
    for (int j : ConfigSectionsIn(target))
        if (j >= n && j <= MaxConfigurations)
            stale.push_back(ConfigHeader(j));
    return stale.empty() || writer.DeleteSections(stale);
}

// The field values up to the last non-zero one (at least one, at most the
// file's capacity) and one displacement row per element, missing rows zero.
void FitConfiguration(TConfigurationParameters& c, int elements)
{
    const int n = std::min(c.AlfaM.rows * c.AlfaM.cols, MaxFieldValues);
    // Values 5, 0, 7, 0, 0 give 3, keeping the zero in between; all zeros give 1.
    int count = 1;
    for (int i = 0; i < n; ++i)
        if (c.AlfaM.data[i] != 0)
            count = i + 1;
    Mem<double> alfa(count, 1);
    // The test against n matters for an empty AlfaM, where count is 1 but there is nothing to
    // copy.
    for (int i = 0; i < count && i < n; ++i)
        alfa.data[i] = c.AlfaM.data[i];
    c.AlfaM = alfa;
    Mem<DPOINT3> rows(elements, 1);
    for (int i = 0; i < elements && i < c.Displacement.rows; ++i)
        rows.data[i] = c.Displacement.data[i];
    c.Displacement = rows;
}

// Reads the section the reader stands in into c, for elements elements.
void ReadConfigSection(TRead1NF& reader, int elements, TConfigurationParameters& c)
{
    double alfa[MaxFieldValues] = {};
    Mem<double> dx(elements, 1), dy(elements, 1), dz(elements, 1);
    reader.BindInt("Naper", &c.Naper);
    reader.BindDouble("Dzr", &c.Dzr);
    reader.BindInt("Unit", &c.Unit);
    reader.BindDouble("AlfaM", alfa);
    reader.BindDouble3("dX", "dY", "dZ", dx, dy, dz);
    reader.Read(0);
    c.AlfaM = Mem<double>(MaxFieldValues, 1);
    // Unit comes from the same section, so the conversion has to wait until Read has filled it.
    for (int i = 0; i < MaxFieldValues; ++i)
        c.AlfaM.data[i] = c.Unit == 1 ? alfa[i] / 60 : alfa[i];
    c.Displacement = Mem<DPOINT3>(elements, 1);
    for (int i = 0; i < elements; ++i)
        c.Displacement.data[i] = {dx.data[i], dy.data[i], dz.data[i]};
    // Cuts the full-length value list down to the last non-zero value.
    FitConfiguration(c, elements);
}

}  // namespace

// Saves the present parameters and element positions into row k. A negative k means the current
// configuration, and an index still out of range falls back to the base. Row 0 holds positions,
// the later rows offsets from it.
void TSystemImage::StoreConfiguration(int k)
{
    if (ConfigurationCount() == 0)
        Configurations = Mem<TConfigurationParameters>(1, 1);
    if (k < 0)
        k = CurrentConfiguration;
    if (k < 0 || k >= ConfigurationCount())
        k = 0;
    TConfigurationParameters& c = Configurations.data[k];
    c.Unit = Info.Unit;
    c.AlfaM = Info.AlfaM;
    // Needed before the elements are counted, so that the rows match the present surfaces.
    BuildElements(0);
    const int m = ElementCount();
    if (c.Displacement.rows != m)
        c.Displacement = Mem<DPOINT3>(m, 1);
    const Mem<DPOINT3>& base = Configurations.data[0].Displacement;
    for (int i = 0; i < m; ++i) {
        const int s = IndexOfSurface(Elements.data[i].First());
        // With the base at 10 and the element now at 12, row k stores 2; MoveElementsTo adds it to
        // the base again and arrives at 12.
        const DPOINT3 p = GetSurfacePosition(s, s - 1, 1);
        // A base without this element's row counts it at its present place.
        c.Displacement.data[i] = k == 0 ? p : i < base.rows ? p - base.data[i] : DPOINT3{};
    }
    c.Naper = Info.Naper;
    c.Dzr = Info.Dentr;
}

// The inverse of the positions part of StoreConfiguration. It indexes row k unchecked;
// SelectConfiguration tests the range first.
void TSystemImage::MoveElementsTo(int k)
{
    // Origins are taken afresh from the surfaces.
    BuildElements(0);
    const Mem<DPOINT3>& base = Configurations.data[0].Displacement;
    const Mem<DPOINT3>& own = Configurations.data[k].Displacement;
    // An element without a row in the base or in k stays where it is.
    int rows = own.rows < ElementCount() ? own.rows : ElementCount();
    if (k > 0 && base.rows < rows)
        rows = base.rows;
    for (int i = 0; i < rows; ++i) {
        const DPOINT3 target = k > 0 ? base.data[i] + own.data[i] : own.data[i];
        Elements.data[i].MoveTo(target.x, target.y, target.z);
    }
}

// Returns 0 for an index out of range, else 1. The state being left is not saved here, so a caller
// that wants to keep edits stores them first, as WriteFile does.
int TSystemImage::SelectConfiguration(int k)
{
    if (k < 0 || k >= ConfigurationCount())
        return 0;
    // Choosing the current configuration again moves nothing, so unsaved edits stay in place.
    if (k == CurrentConfiguration)
        return 1;
    const TConfigurationParameters& c = Configurations.data[k];
    Info.AlfaM = c.AlfaM;
    Info.Unit = c.Unit;
    Info.Naper = c.Naper;
    Info.Dentr = c.Dzr;
    MoveElementsTo(k);
    CurrentConfiguration = k;
    SystemModified = 1;
    Update(0, 0);
    BuildElements(0);
    return 1;
}

// The new configuration starts as a copy of the present state. Index after is clamped to the
// existing rows; with none it becomes -1 and the new row is the base.
void TSystemImage::InsertConfiguration(int after)
{
    const int n = ConfigurationCount();
    if (after < 0)
        after = 0;
    if (after >= n)
        after = n - 1;
    Configurations.InsertRow(after + 1, TConfigurationParameters());
    // Must be set before StoreConfiguration(-1), which writes to the current row.
    CurrentConfiguration = after + 1;
    SystemModified = 1;
    StoreConfiguration(-1);
    LayoutChanged = 1;
}

// The base cannot be deleted, because the other rows are offsets from it; such a request, or an
// index out of range, just selects the base.
void TSystemImage::DeleteConfiguration(int k)
{
    if (k <= 0 || k >= ConfigurationCount()) {
        SelectConfiguration(0);
        return;
    }
    Configurations.DeleteRow(k);
    // Row k - 1 exists, since k is at least 1 here.
    SelectConfiguration(k - 1);
    LayoutChanged = 1;
}

void TSystemImage::SelectBaseConfiguration() { SelectConfiguration(0); }

void TSystemImage::SelectNextConfiguration()
{
    if (CurrentConfiguration + 1 >= ConfigurationCount())
        MessageBeep(MB_SIMPLEBEEP);
    else
        SelectConfiguration(CurrentConfiguration + 1);
}

void TSystemImage::SelectPreviousConfiguration()
{
    if (CurrentConfiguration <= 0)
        MessageBeep(MB_SIMPLEBEEP);
    else
        SelectConfiguration(CurrentConfiguration - 1);
}

int TSystemImage::WriteFile(const char* path)
{
    const std::string target = path ? path : Name;
    const int c = CurrentConfiguration;
    // Edits of the current configuration must reach its row before the switch to the base below,
    // which would overwrite them.
    StoreConfiguration(-1);
    // The surfaces go out in the base configuration, the others as sections
    // of the same replacement of the file.
    SelectConfiguration(0);
    const int written = TOpticalSystem::WriteFile(target.c_str(), [&](TRead1NF& writer, FILE*) {
        return WriteConfigSections(writer, target, Configurations);
    });
    // Kept across the return to the former configuration, which may change errno, so the caller
    // sees the error of the write.
    const int error = errno;
    SelectConfiguration(c);
    errno = error;
    return written;
}

int TSystemImage::ReadFile(const char* pathText, int nameMode, int, int* read)
{
    // Cleared first, so the early returns report no surfaces.
    if (read)
        *read = 0;
    // A file that does not open leaves the document as it is.
    if (!pathText)
        return 0;
    // The path may be the document's own name, which the read replaces.
    const std::string pathCopy = pathText;
    const char* path = pathCopy.c_str();
    if (FILE* probe = std::fopen(path, "rb"))
        std::fclose(probe);
    else
        return 0;
    int surfacesRead = 0;
    const int result = TOpticalSystem::ReadFile(path, nameMode, &surfacesRead);
    if (read)
        *read = surfacesRead;
    if (!surfacesRead)
        return 0;
    // The old rows belong to the former surfaces. With the list empty, StoreConfiguration creates
    // row 0 from the surfaces just read, whatever CurrentConfiguration holds.
    Configurations = Mem<TConfigurationParameters>();
    Prepare();
    BuildElements(0);
    StoreConfiguration(-1);

    TRead1NF reader;
    // The surfaces are already in, so a failure here leaves a document with its base configuration
    // and still returns the first result.
    if (!reader.Open(path, 0))
        return result;
    // Stops at the first missing number: with sections 1 and 3 in the file, just 1 is read.
    for (int j = 1; j <= MaxConfigurations && reader.FindSection(ConfigHeader(j)); ++j) {
        Configurations.Resize(j + 1, 1);
        ReadConfigSection(reader, ElementCount(), Configurations.data[j]);
    }
    reader.Close();
    return result;
}

// Row 0 of rows is not used: the base is stored afresh from the copied surfaces, and the later
// rows are taken over as offsets from it. The document keeps its own name across the copy.
void TSystemImage::RestoreFrom(const TOpticalSystem& base, const Mem<TConfigurationParameters>& rows)
{
    const STRING name = Name;
    Copy(*this, base);
    Name = name;
    Configurations = Mem<TConfigurationParameters>();
    Prepare();
    BuildElements(0);
    StoreConfiguration(-1);
    for (int j = 1; j < rows.rows; ++j) {
        Configurations.Resize(j + 1, 1);
        Configurations.data[j] = rows.data[j];
        // Gives each row one displacement per present element, dropping extra ones.
        FitConfiguration(Configurations.data[j], ElementCount());
    }
}
