#pragma once
// The private text catalog ".tgc": per glass a block that begins with the
// quoted name and ends with "end", holding tabulated indices, transmittance,
// density and thermal tables. The reader builds the same hashed index as a
// binary catalog.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/str.h"
#include "model/glassfile.h"

class TParser;

inline constexpr int MaxPrivateIndices = 100;
inline constexpr int MaxPrivateThicknesses = 5;
inline constexpr int MaxPrivateTransmittanceWl = 100;
inline constexpr int MaxPrivateThermal = 10;
inline constexpr int MaxPrivateGlasses = 256;
inline constexpr int MaxPrivateNameLength = 13;

struct TPrivateGlassRecord {
    int16_t InterpolationKind = 0;  // 0 "hrz", 1 "spl"
    int32_t IndexCount = 0;
    double Wavelengths[MaxPrivateIndices] = {};  // micrometres
    double Indices[MaxPrivateIndices] = {};
    int32_t ThicknessCount = 0;
    int32_t TransmittanceWlCount = 0;
    double Thicknesses[MaxPrivateThicknesses] = {};
    double TransmittanceWavelengths[MaxPrivateTransmittanceWl] = {};
    double Transmittance[MaxPrivateThicknesses][MaxPrivateTransmittanceWl] = {};
    double Density = 0;
    int32_t AlfaCount = 0;
    double AlfaTemperatures[MaxPrivateThermal] = {};
    double AlfaValues[MaxPrivateThermal] = {};
    int32_t BetaTCount = 0;
    int32_t BetaWlCount = 0;
    double BetaTemperatures[MaxPrivateThermal] = {};
    double BetaWavelengths[MaxPrivateThermal] = {};
    double BetaValues[MaxPrivateThermal][MaxPrivateThermal] = {};
};

// "%s line:%d '%s' - %s", or "%s '%s' - %s" when line is 0.
STRING FormatParserError(const char* file, int line, const char* token, const char* message);

// The text catalog, read whole (twice: names, then records) by the constructor.
class TPrivateDataFile : public TDataFile {
public:
    explicit TPrivateDataFile(const char* path);

    // A copy of the glass's record, or null.
    std::unique_ptr<TPrivateGlassRecord> GetRecord(const char* name) const;

private:
    bool ReadNames(TParser& parser);
    bool BuildBuckets();
    void ReadRecords(TParser& parser);
    bool ReadGlass(TParser& parser, TPrivateGlassRecord& record);
    void ReadIndices(TParser& parser, TPrivateGlassRecord& record);
    void ReadTransmittance(TParser& parser, TPrivateGlassRecord& record);
    void ReadDensity(TParser& parser, TPrivateGlassRecord& record);
    void ReadAlfa(TParser& parser, TPrivateGlassRecord& record);
    void ReadBeta(TParser& parser, TPrivateGlassRecord& record);
    // The numbers up to the end of the current line; false after an error.
    bool ReadList(TParser& parser, double* values, int capacity, int32_t& count);
    // count numbers read across lines; false after an error.
    bool ReadValues(TParser& parser, double* values, int count);
    // The first token of the next line is the keyword the section needs.
    bool NextLineIs(TParser& parser, int keyword);
    void Fail(const TParser& parser, const char* message);

    STRING Path;
    bool Failed = false;
    std::vector<TPrivateGlassRecord> Records;
};
