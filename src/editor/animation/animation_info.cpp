// The animation records, the reader of the animation file's lens part, the
// template and the lens step.
#include "editor/animation/animation_info.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/files.h"
#include "core/read1nf.h"
#include "core/winutil.h"
#include "model/document.h"
#include "platform/system/safefile.h"

namespace {

// Degrees to radians as the animation has always turned.
constexpr double DegreesToRadians = 0.01745329251994;

using Info = TElementAnimationInfo;

// The common rotation keys of "[Common]".
struct CommonRotation {
    // The pairs are angle ranges in degrees, low then high. They stay zero when the file has no
    // such key, and ReadElement looks at them only when AllRotation is set.
    double RotXAll[2] = {0, 0}, RotYAll[2] = {0, 0}, RotZAll[2] = {0, 0};
    double dRotXAll = 0, dRotYAll = 0, dRotZAll = 0;
    double RotOriginAll[3] = {NoOrigin, NoOrigin, NoOrigin};
    int AllRotation = 0;
};

void ReadCommon(TRead1NF& reader, TCommonAnimationInfo& info, CommonRotation& common)
{
    // Without the section the defaults stand: info.Continuous keeps what the caller put there and
    // AllRotation stays 0.
    if (!reader.FindSection("[Common]"))
        return;
    reader.BindInt("Continuous", &info.Continuous);
    reader.BindDouble3("RotXAll", "RotYAll", "RotZAll", common.RotXAll, common.RotYAll, common.RotZAll);
    reader.BindDouble3("dRotXAll", "dRotYAll", "dRotZAll", &common.dRotXAll, &common.dRotYAll, &common.dRotZAll);
    reader.BindDouble("RotOriginAll", common.RotOriginAll);
    reader.BindInt("AllRotation", &common.AllRotation);
    // The Bind calls only register targets, and this call fills them, so the bound variables must
    // still exist here.
    reader.Read(0);
}

void ReadElement(TRead1NF& reader, Info& record, const CommonRotation& common)
{
    // Both key tables follow the order of the Step enum, so index i means the same quantity in the
    // file, in Ranges and in Steps. Reordering one of them alone would mix up the axes.
    static const char* const rangeKeys[6] = {"PosZ", "PosY", "PosX", "RotZ", "RotX", "RotY"};
    static const char* const stepKeys[6] = {"dPosZ", "dPosY", "dPosX", "dRotZ", "dRotX", "dRotY"};
    for (int i = 0; i < 6; ++i) {
        reader.BindDouble(rangeKeys[i], record.Ranges[i]);
        reader.BindDouble(stepKeys[i], &record.Steps[i]);
    }
    // The reader needs a plain array, so the origin is read here and copied into the record's
    // point afterwards. Components missing in the file keep NoOrigin.
    double origin[3] = {NoOrigin, NoOrigin, NoOrigin};
    reader.BindDouble("RotOrigin", origin);
    reader.BindInt("GoBack", &record.GoBack);
    reader.Read(0);
    record.RotOrigin = {origin[0], origin[1], origin[2]};
    // With AllRotation the common origin and the three common angle ranges replace the element's
    // own, even where the element gave some. A common step is taken only where the element's step
    // is 0, so elements can turn at different speeds through one range.
    if (!common.AllRotation)
        return;
    record.RotOrigin = {common.RotOriginAll[0], common.RotOriginAll[1], common.RotOriginAll[2]};
    // The order Z, X, Y matches dRotZ, dRotX, dRotY, which lets the loop address them as dRotZ +
    // i.
    const double* ranges[3] = {common.RotZAll, common.RotXAll, common.RotYAll};
    const double steps[3] = {common.dRotZAll, common.dRotXAll, common.dRotYAll};
    for (int i = 0; i < 3; ++i) {
        record.Ranges[Info::dRotZ + i].data[0] = ranges[i][0];
        record.Ranges[Info::dRotZ + i].data[1] = ranges[i][1];
        if (record.Steps[Info::dRotZ + i] == 0)
            record.Steps[Info::dRotZ + i] = steps[i];
    }
}

// The indexes of the element's first and last surface; false when the
// element or its surfaces are not in the document.
bool ElementSurfaces(const TSystemImage& document, int element, int& first, int& last)
{
    // The element index is checked before the table is touched. The final test also rules out a
    // negative last, so callers can loop from first to last without further checks.
    if (element < 0 || element >= document.ElementCount())
        return false;
    const TOpticalElement& e = document.Elements.data[element];
    first = document.IndexOfSurface(e.First());
    last = document.IndexOfSurface(e.Last());
    return first >= 0 && last >= first;
}

// Steps, counts and channels of one record; returns its step count.
int PrepareRecord(const TSystemImage& document, Info& record)
{
    // Without GoBack a channel travels its range up and down again, so a full cycle takes twice
    // the steps of one pass.
    const int multiplier = record.GoBack ? 1 : 2;
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        const double range = record.Ranges[i].data[1] - record.Ranges[i].data[0];
        // A missing step becomes a tenth of the range, which gives ten steps a pass. A range
        // written high to low gives a negative step, so range / step stays positive. If the range
        // is 0 too, the step stays 0 and the channel adds nothing to the count.
        if (record.Steps[i] == 0)
            record.Steps[i] = 0.1 * range;
        if (record.Steps[i] != 0)
            count = std::max(count, StepCount(range, record.Steps[i], multiplier));
    }
    int first = 0, last = 0;
    DPOINT3 start;
    if (ElementSurfaces(document, record.ElementIndex, first, last))
        start = document.GetSurfacePosition(first, 0, 1);
    // Position channels along x, y, z from the ranges PosZ, PosY, PosX;
    // angle channels about x, y, z from RotZ, RotY, RotX.
    const double starts[6] = {start.x, start.y, start.z, 0, 0, 0};
    const int ranges[6] = {Info::dPosZ, Info::dPosY, Info::dPosX, Info::dRotZ, Info::dRotY, Info::dRotX};
    for (int c = 0; c < 6; ++c) {
        double* channel = record.Channels[c];
        // The channel starts at the element's own position, or at angle 0, and not at its low
        // limit. The limits are offsets from that start: position 5 with the range -1, 2 gives 5,
        // 4 and 7.
        channel[Info::Current] = starts[c];
        channel[Info::Low] = starts[c] + record.Ranges[ranges[c]].data[0];
        channel[Info::High] = starts[c] + record.Ranges[ranges[c]].data[1];
        // Advance compares against low and high by name, so a range written in reverse has to be
        // put in order first.
        OrderRange(channel[Info::Low], channel[Info::High]);
    }
    return count;
}

// A channel advanced by its step within its limits.
void Advance(double* channel, double& step, int goBack)
{
    // The step is passed by reference because a turn at a limit changes its sign for the steps
    // that follow. With limits 0 and 10 and step 1, the value 10 becomes 11, is past the limit,
    // and ends as 9 with step -1. With goBack it ends as 0 and the step stays 1.
    channel[Info::Current] += step;
    AdvanceInRange(channel[Info::Current], step, channel[Info::Low], channel[Info::High], goBack);
}

}  // namespace

STRING FormatG(double v)
{
    char text[32];
    // to_chars ignores the locale, so the decimal sign is a point on every system, and it writes
    // no terminating null, hence the string built from two pointers. Six significant digits are
    // kept: 0.1234567 gives 0.123457.
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
    return STRING(text, end);
}

TElementAnimationInfo::TElementAnimationInfo()
{
    // Reading and preparing use data[0] and data[1] of each range unchecked, so the two cells must
    // exist from the start.
    for (Mem<double>& range : Ranges)
        range.Resize(2, 1);
}

void TCommonAnimationInfo::Clear()
{
    Elements.Resize(0, 0);
    BasePositions.Resize(0, 0);
    BaseAngles.Resize(0, 0);
}

void OrderRange(double& low, double& high)
{
    if (high < low)
        std::swap(low, high);
}

void AdvanceInRange(double& value, double& step, double low, double high, int goBack)
{
    // Only the limit in the direction of travel is tested, so a value outside the other limit is
    // left to move back in by itself.
    if (step >= 0) {
        if (value > high) {
            if (goBack) {
                value = low;
            } else {
                step = -step;
                value = high + step;
            }
        }
    } else if (value < low) {
        if (goBack) {
            value = high;
        } else {
            step = -step;
            value = low + step;
        }
    }
}

int StepCount(double range, double step, int multiplier)
{
    // Adding 0.5 before the cut rounds a positive ratio to the nearest whole number: range 10 and
    // step 3 give 3 steps, and with multiplier 2 the result is 6.
    const double count = std::trunc(range / step + 0.5) * multiplier;
    // Converting a NaN or an out-of-range double to int is undefined in C++, so these cases are
    // settled before the cast.
    if (std::isnan(count))
        return 0;
    if (count >= double(INT_MAX))
        return INT_MAX;
    if (count <= double(INT_MIN))
        return INT_MIN;
    return int(count);
}

STRING AnimationFileName(const std::string& systemPath)
{
    const STRING wanted = CompanionPath(systemPath, ".anm");
    const std::size_t slash = wanted.rfind('/');
    const STRING folder = slash == std::string::npos ? STRING() : wanted.substr(0, slash + 1);
    const STRING name = wanted.substr(folder.size());
    // The search names the entry as folder + "/" + entry.
    const STRING found = FindFileNoCase(folder.empty() ? "." : folder, name);
    // If the result holds no slash, npos + 1 wraps to 0 and the whole string is kept.
    return folder + found.substr(found.rfind('/') + 1);
}

STRING AnimationTemplate(const TSystemImage& document)
{
    // The limits start inverted so that the first field value replaces both.
    double low = 1e20, high = -1e20;
    const Mem<double>& fields = document.Info.AlfaM;
    GetMinMax(fields.data, fields.rows * fields.cols, &low, &high);
    STRING text = "[Common]\nContinuous=1;\n\n[Beam]\nThis is default beams settings from Object folder\n";
    text += "Nray=" + std::to_string(document.BeamSet.RaysPerBeam) + "\n";
    text += "Beam=" + FormatG(low) + ", " + (high != low ? FormatG(high) : STRING("??")) + "; NStep=20\n\n";
    text += "[Elem_??]\nRotX=??, ??; dRotX=??; RotOrigin=??, ??, ??\nPosY=??, ??; dPosY=??\nPosZ=??, ??; dPosZ=??\n";
    return text;
}

bool WriteAnimationTemplate(const std::string& fileName, const TSystemImage& document)
{
    return plat::ReplaceFile(fileName, AnimationTemplate(document));
}

int ReadElementAnimations(TRead1NF& reader, TSystemImage& document, TCommonAnimationInfo& info)
{
    CommonRotation common;
    ReadCommon(reader, info, common);
    const int n = document.ElementCount();
    info.Elements.Resize(0, 0);
    info.Elements.Resize(unsigned(n), n > 0 ? 1u : 0u);
    int j = 0;
    for (int k = 0; k < n; ++k) {
        if (!reader.FindSection("[Elem_" + std::to_string(k) + "]"))
            continue;
        // Records are packed without gaps and ElementIndex links each to its element. Sections 1
        // and 3 alone fill records 0 and 1.
        Info& record = info.Elements.data[j++];
        record.ElementIndex = k;
        ReadElement(reader, record, common);
    }
    // The loop below still reads the first j records, so the shrinking must keep them.
    if (j != n)
        info.Elements.Resize(unsigned(j), j > 0 ? 1u : 0u);
    if (j == 0)
        return 0;
    const int surfaces = document.SurfaceCount();
    info.BasePositions.Resize(unsigned(surfaces), 1);
    info.BaseAngles.Resize(unsigned(surfaces), 1);
    info.TotalSteps = 0;
    bool goBack = false;
    for (int r = 0; r < j; ++r) {
        Info& record = info.Elements.data[r];
        // The longest channel of all records sets the length of a run that is not continuous.
        info.TotalSteps = std::max(info.TotalSteps, PrepareRecord(document, record));
        goBack = goBack || record.GoBack != 0;
    }
    for (int s = 0; s < surfaces; ++s) {
        info.BaseAngles.data[s] = document.GetSurfaceAngles(s, 0, 1);
        info.BasePositions.data[s] = document.GetSurfacePosition(s, 0, 1);
    }
    // The jump back to the low limit is a step of its own. From 0 to 10 by 1, ten steps reach 10
    // and the eleventh returns to 0. The INT_MAX test avoids an overflow of the saturated count.
    if (goBack && info.TotalSteps < INT_MAX)
        ++info.TotalSteps;
    return j;
}

bool AnimationStep(TSystemImage& document, TCommonAnimationInfo& info)
{
    const int surfaces = document.SurfaceCount();
    if (surfaces != info.BasePositions.rows || surfaces != info.BaseAngles.rows)
        return false;
    const int records = info.Elements.rows * info.Elements.cols;
    int first = 0, last = 0;
    // All records are checked before the first change, which is what lets a false result leave the
    // document as it was.
    for (int r = 0; r < records; ++r)
        if (!ElementSurfaces(document, info.Elements.data[r].ElementIndex, first, last))
            return false;
    for (int s = 0; s < surfaces; ++s) {
        // The angles go first and the position last, so whatever the turn does to the position is
        // overwritten by the base value.
        document.SetSurfaceAngles(s, 0, document.GetSurfacePosition(s, 0, 1), info.BaseAngles.data[s], 1);
        document.SetSurfacePosition(s, 0, info.BasePositions.data[s], 1);
    }
    for (int r = 0; r < records; ++r) {
        Info& record = info.Elements.data[r];
        ElementSurfaces(document, record.ElementIndex, first, last);
        TOpticalElement& element = document.Elements.data[record.ElementIndex];
        element.Origin = info.BasePositions.data[first];
        double(*ch)[3] = record.Channels;
        Advance(ch[Info::PosX], record.Steps[Info::dPosZ], record.GoBack);
        Advance(ch[Info::PosY], record.Steps[Info::dPosY], record.GoBack);
        Advance(ch[Info::PosZ], record.Steps[Info::dPosX], record.GoBack);
        // The channels started from the first surface's position, so this is an absolute target
        // and not an offset.
        const DPOINT3 at{ch[Info::PosX][0], ch[Info::PosY][0], ch[Info::PosZ][0]};
        element.MoveTo(at.x, at.y, at.z);
        // The moved positions become the new base, taken before the turn. The next step thus
        // resets the element to where this move left it, while the displacement by the rotation
        // never enters the base.
        for (int s = first; s <= last; ++s)
            info.BasePositions.data[s] = document.GetSurfacePosition(s, 0, 1);
        Advance(ch[Info::AboutX], record.Steps[Info::dRotZ], record.GoBack);
        Advance(ch[Info::AboutY], record.Steps[Info::dRotY], record.GoBack);
        Advance(ch[Info::AboutZ], record.Steps[Info::dRotX], record.GoBack);
        // Origin components not given take the element's position.
        DPOINT3 centre = at;
        // The x component decides whether an origin was given at all; without it y and z are
        // ignored. A lone x of 5 turns the element about (5, at.y, at.z).
        if (record.RotOrigin.x != NoOrigin) {
            centre.x = record.RotOrigin.x;
            centre.y = record.RotOrigin.y != NoOrigin ? record.RotOrigin.y : at.y;
            centre.z = record.RotOrigin.z != NoOrigin ? record.RotOrigin.z : at.z;
        }
        const DPOINT3 turn{ch[Info::AboutX][0] * DegreesToRadians, ch[Info::AboutY][0] * DegreesToRadians,
                           ch[Info::AboutZ][0] * DegreesToRadians};
        for (int s = first; s <= last; ++s) {
            // The angles were reset to their base above, so the channel's whole angle is added and
            // not just the last step. A channel at 90 degrees adds about 1.5708 radians to the
            // base on every pass. All surfaces of the element share one centre and one turn.
            DPOINT3 angles = document.GetSurfaceAngles(s, 0, 1);
            angles += turn;
            document.SetSurfaceAngles(s, 0, centre, angles, 1);
        }
    }
    return true;
}
