#pragma once
// The variable parameters of an optimization: surface properties of the
// current system, each with bounds, kept as a list by the table editor.

#include "core/mem.h"
#include "core/str.h"

class TSystemImage;

// One variable property. Value units: "R" the curvature 1/R in 1/mm (0 for
// a plane), "T" the vertex distance to the next surface in mm, A<k> and H<k>
// the aspheric or holographic coefficient k itself.
struct TParameterDescription {
    STRING Type;          // "R", "T", "A<k>" or "H<k>"
    double Left = 0.0;    // lower bound
    double Right = 0.0;   // upper bound; equal bounds switch the entry off
    double Value = 0.0;
    int Surf = -1;        // surface index; -1 none
    int Config = 0;       // configuration index
};
// An entry with Config 0, Surf -1 and an empty Type is a free slot.

// Coefficient number k of an "A<k>" or "H<k>" type: the decimal text after
// the letter, 1 to 100; 0 for anything else.
int CoefficientNumber(const STRING& type);

class TOptimizationParameters {
public:
    TOptimizationParameters() = default;

    void AttachSystem(TSystemImage* doc) { Doc = doc; }
    int Count() const { return List.rows; }
    // A copy; a default description when i is outside the list.
    TParameterDescription GetParameter(int i) const;
    // First entry with equal Config, Surf and Type, else -1.
    int FindParameter(int config, int surf, const STRING& type) const;
    // Replaces the matching entry, else fills the first free one, else
    // appends.
    void SetParameter(const TParameterDescription& d);
    int IsValidParameter(int i) const;
    void RemoveInvalid();

    double LowerBound(int i) const { return List.data[i].Left; }
    double UpperBound(int i) const { return List.data[i].Right; }
    double Value(int i) const { return List.data[i].Value; }
    void SetValue(int i, double x) { List.data[i].Value = x; }

    // Reads every value from the document, each in its own configuration
    // (the current one is restored), then removes the invalid entries.
    void LoadValues();
    // Stores x as the value of entry i and changes the document to match; 1
    // on success, 0 when the document cannot take the value.
    int ApplyParameter(int i, double x);

    // The "[Common]" and "[Parameters]" sections of the parameters file.
    // Read: 1 when the list was replaced by the file's entries that fit the
    // document (values 0); 0 leaves the list as it was. Write: removes the
    // invalid entries and rewrites the two sections, keeping the rest of the
    // file; with no entry left it only empties a file's existing
    // "[Parameters]". 1 when the file was rewritten.
    int Read(const STRING& fileName);
    int Write(const STRING& fileName);

    TSystemImage* Doc = nullptr;
    Mem<TParameterDescription> List;

private:
    void LoadValue(TParameterDescription& d);
    int ApplyThickness(const TParameterDescription& d, double x);
};
