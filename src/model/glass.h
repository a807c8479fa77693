#pragma once
// Glass objects: refractive index relative to air by a dispersion formula
// (binary catalogs) or by interpolation in a table (private glasses), the
// index in the system's environment, the Abbe number, range, density and
// thermal data. Wavelengths may be given in micrometres, in millimetres
// (below 0.02) or in nanometres (above 100).

#include <memory>

#include "model/glassfile.h"
#include "model/glasstext.h"

// Result codes of the list operations.
enum : int {
    GlassOk = 1,
    GlassUnknownFormula = 0,
    GlassNotAvailable = -1,
    GlassOutOfRange = -2,
    GlassNoThermalData = -5,
};

// The wavelength in micrometres.
double NormalizeWavelength(double wavelength);

class TGlassInfo {
public:
    virtual ~TGlassInfo() = default;
    virtual std::unique_ptr<TGlassInfo> Clone() const = 0;

    // nu = (n1 - 1) / (n2 - n3) and partial = |n2 - n1| / (n2 - n3) at the
    // three wavelengths; both 0 with fewer than 3 or when n2 - n3 is within 1e-5.
    virtual void GetAbbeNumber(int count, const double wavelengths[3], double& nu, double& partial) const;
    // The relative index, 0 when it cannot be computed.
    virtual double GetIndex(double wavelength) const;
    virtual double GetIndexAt(double parameter, double wavelength) const;
    // The index at the temperature (C) and pressure (Torr); negated when it
    // is only a warned value (out of range, no thermal data).
    virtual double GetEnvironmentIndex(double wavelength, double temperature, double pressure) const;
    virtual int GetEnvironmentIndices(int count, const double wavelengths[], double temperature,
                                      double pressure, double indices[]) const;
    // Indices relative to air at 20 C and 760 Torr.
    virtual int GetIndices(int count, const double wavelengths[], double indices[]) const = 0;
    virtual int GetIndicesAt(double parameter, int count, const double wavelengths[], double indices[]) const = 0;
    virtual double GetLambdaMin() const = 0;
    virtual double GetLambdaMax() const = 0;
    virtual double GetDensity() const = 0;
    // Thermal coefficients in 1e-7 per kelvin.
    virtual double GetExpansion(double temperature) const = 0;
    virtual double GetMeanExpansion(double t1, double t2) const = 0;
    virtual double GetIndexTemperatureCoefficient(double temperature, double wavelength) const = 0;
    virtual double GetMeanIndexTemperatureCoefficient(double t1, double t2, double wavelength) const = 0;

protected:
    // The relative index by the glass's formula without the range check (0
    // when there is none); the single environment index starts from it, so
    // that a wavelength out of range still gives a defined warned value.
    virtual double GetUncheckedIndex(double wavelength) const { (void)wavelength; return 0; }
};

// A glass of a binary catalog.
class TBaseGlassInfo : public TGlassInfo {
public:
    explicit TBaseGlassInfo(const TGlassRecord& record) : Record(record) {}
    std::unique_ptr<TGlassInfo> Clone() const override { return std::make_unique<TBaseGlassInfo>(*this); }

    int GetIndices(int count, const double wavelengths[], double indices[]) const override;
    int GetIndicesAt(double parameter, int count, const double wavelengths[], double indices[]) const override;
    double GetLambdaMin() const override { return Record.LambdaMin; }
    double GetLambdaMax() const override { return Record.LambdaMax; }
    double GetDensity() const override { return Record.Density; }
    double GetExpansion(double temperature) const override;
    double GetMeanExpansion(double t1, double t2) const override;
    double GetIndexTemperatureCoefficient(double temperature, double wavelength) const override;
    double GetMeanIndexTemperatureCoefficient(double t1, double t2, double wavelength) const override;

protected:
    double GetUncheckedIndex(double wavelength) const override;

private:
    // n at lambda (micrometres) by the record's formula; false for an
    // unknown kind or when n squared is not positive.
    bool Evaluate(double lambda, double& n) const;

    TGlassRecord Record;
};

// A glass of the private text catalog.
class TPrivateGlassInfo : public TGlassInfo {
public:
    explicit TPrivateGlassInfo(const TPrivateGlassRecord& record) : Record(record) {}
    std::unique_ptr<TGlassInfo> Clone() const override { return std::make_unique<TPrivateGlassInfo>(*this); }

    int GetIndices(int count, const double wavelengths[], double indices[]) const override;
    int GetIndicesAt(double parameter, int count, const double wavelengths[], double indices[]) const override;
    double GetLambdaMin() const override;
    double GetLambdaMax() const override;
    double GetDensity() const override;
    double GetExpansion(double) const override { return 0; }
    double GetMeanExpansion(double, double) const override { return 0; }
    double GetIndexTemperatureCoefficient(double, double) const override { return 0; }
    double GetMeanIndexTemperatureCoefficient(double, double, double) const override { return 0; }

private:
    TPrivateGlassRecord Record;
};

// The index of a private glass at lambda (micrometres) from its table points;
// 0 when the table is empty.
double InterpolateIndex(const TPrivateGlassRecord& record, double lambda);
