/*
 * Keeps the window's placement, colour, scale mode and limits in one section of a text settings
 * file. Reading ties each key to a field of the caller's structure and then reads the section;
 * writing prints the same keys by hand, so a key renamed on one side must be renamed on the other.
 * Two small functions translate between the stored scale number and the menu command.
 */
#include "analysis/aberr_settings.h"

#include <cstdio>

#include "core/read1nf.h"

namespace {
const char* const Section = "[Aberrations Window]";
}

// A stored 7 becomes CmScaleAuto, which ScaleValueOf turns into 0 at the next save.
int ScaleCommandOf(int scale) { return scale == 1 ? CmScaleKeep : scale == 2 ? CmScaleFixed : CmScaleAuto; }

int ScaleValueOf(int command) { return command == CmScaleKeep ? 1 : command == CmScaleFixed ? 2 : 0; }

bool ReadAberrationSettings(const std::string& file, AberrationSettings& s)
{
    TRead1NF in;
    if (!in.Open(file, 0) || !in.FindSection(Section))
        return false;
    AberrationLimits& l = s.Limits;
    in.BindInt("Position", s.Position);
    in.BindInt("BkColor", s.BkColor);
    in.BindInt("Scale", &s.Scale);
    in.BindDouble2("TransMmin", "TransMmax", &l.TransMmin, &l.TransMmax);
    in.BindDouble2("TransSmin", "TransSmax", &l.TransSmin, &l.TransSmax);
    in.BindDouble2("WaveMmin", "WaveMmax", &l.WaveMmin, &l.WaveMmax);
    in.BindDouble2("WaveSmin", "WaveSmax", &l.WaveSmin, &l.WaveSmax);
    in.BindDouble2("DistorMin", "DistorMax", &l.DistorMin, &l.DistorMax);
    in.BindDouble2("DistorRMin", "DistorRMax", &l.DistorRMin, &l.DistorRMax);
    in.Read(0);
    return true;
}

bool WriteAberrationSettings(const std::string& file, const AberrationSettings& s)
{
    TRead1NF io;
    FILE* out = io.Open(file, 1);
    if (!out)
        return false;
    io.BeginSection(Section);
    const AberrationLimits& l = s.Limits;
    std::fprintf(out, "Position=%d, %d, %d, %d;\n", s.Position[0], s.Position[1], s.Position[2], s.Position[3]);
    std::fprintf(out, "BkColor=%d, %d, %d;\n", s.BkColor[0], s.BkColor[1], s.BkColor[2]);
    std::fprintf(out, "Scale=%d;\n", s.Scale);
    // %g keeps six significant digits, so a limit of 0.12345678 is stored as 0.123457.
    std::fprintf(out, "TransMmin=%g; TransMmax=%g;\n", l.TransMmin, l.TransMmax);
    std::fprintf(out, "TransSmin=%g; TransSmax=%g;\n", l.TransSmin, l.TransSmax);
    std::fprintf(out, "WaveMmin=%g; WaveMmax=%g;\n", l.WaveMmin, l.WaveMmax);
    std::fprintf(out, "WaveSmin=%g; WaveSmax=%g;\n", l.WaveSmin, l.WaveSmax);
    std::fprintf(out, "DistorMin=%g; DistorMax=%g;\n", l.DistorMin, l.DistorMax);
    std::fprintf(out, "DistorRMin=%g; DistorRMax=%g;\n", l.DistorRMin, l.DistorRMax);
    io.Commit();
    // The caller gets the result of Close, after Commit has run.
    return io.Close();
}
