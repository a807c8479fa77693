// Arbitrary bytes as an optical-system file: read (which prepares the
// system and computes its first-order data), written, read back and written
// again. The two written files must agree: what one write puts down (the
// "[Common]" keys and the surfaces) survives a read. The glasses come from
// the catalogs built beside the target; every message box is answered at
// once.
//
// Agreeing allows for rounding: values that pass through the coordinate
// frames come back with noise of the order of the largest value on their
// line, which the file's six digits may show, and a step that should be 0
// may come back as noise above the writer's threshold. With AutoSetPupilParameters
// every preparation searches the stop and the entrance pupil anew ("Naper",
// "Dentr"); among surfaces that limit the beam equally (coincident ones) the
// search may settle on another after that rounding, so that line is left
// out. The reader refuses more than 16 surfaces here: the stop search is
// quadratic in their number (milliseconds a run from a few dozen on, seconds
// for thousands), and more surfaces only repeat what fewer show. The file keeps "N1" as the object space's
// index (the first surface's index in front): a system whose N1 differs from
// it is another system once written, so it takes no round trip.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/folders.h"
#include "fuzzfile.h"
#include "model/glasscatalog.h"
#include "model/system.h"

namespace {

bool Setup()
{
    fuzzfile::AnswerMessageBoxesOk();
    InitProgramFolders();
    osfile::test::SetSurfaceLimitForTests(16);
    static TGlassCatalog catalogs(ProgramDirectory + "/cglass");
    GlassCatalogs = &catalogs;
    return true;
}

// The file system writes into path, from scratch: the file is emptied (an
// empty file is written as a new one, and keeps its folder entry).
std::string Written(TOpticalSystem& system, const std::string& path)
{
    if (::truncate(path.c_str(), 0) != 0 && errno != ENOENT)
        fuzzfile::Fail("the written file cannot be emptied");
    if (system.WriteFile(path.c_str()) != 1)
        fuzzfile::Fail("a system read is not written");
    return fuzzfile::Text(path);
}

// A line with its numbers taken out (each leaves a '#').
struct Line {
    std::string rest;
    std::vector<double> numbers;
    explicit Line(const std::string& text)
    {
        const char* c = text.c_str();
        while (*c) {
            const bool starts = std::isdigit(static_cast<unsigned char>(c[0])) ||
                                (std::strchr("+-.", c[0]) && std::isdigit(static_cast<unsigned char>(c[1])));
            char* end = nullptr;
            const double v = starts ? std::strtod(c, &end) : 0;
            if (starts && end != c) {
                numbers.push_back(v);
                rest += '#';
                c = end;
            } else {
                rest += *c++;
            }
        }
    }
};

double Scale(const Line& line)
{
    double scale = 0;
    for (double v : line.numbers)
        scale = std::max(scale, std::fabs(v));
    return scale;
}

// Calls step(position, end, value) for every position step ("Dx=", "Dy=",
// "Dz=") of a surface table line, [position, end) being the term.
template <class Step> void ForEachStep(const std::string& line, Step step)
{
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t semicolon = line.find("; ", at);
        const std::size_t end = semicolon == std::string::npos ? line.size() : semicolon + 2;
        if (end - at > 3 && line[at] == 'D' && std::strchr("xyz", line[at + 1]) && line[at + 2] == '=')
            step(at, end, std::strtod(line.c_str() + at + 3, nullptr));
        at = end;
    }
}

// The sum of the magnitudes of every position step in a written file: a
// bound of the vertices' distance, whose rounding every step may carry.
double StepSum(const std::string& text)
{
    double sum = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("{ ", 0) == 0)
            ForEachStep(line, [&](std::size_t, std::size_t, double v) { sum += std::fabs(v); });
    return sum;
}

// The line without the position steps that are rounding noise below
// noise: the writer leaves out steps below 1e-10 only, so the noise of far
// vertices may show in one file and not in the other.
std::string WithoutNoiseSteps(const std::string& line, double noise)
{
    std::string kept;
    std::size_t from = 0;
    ForEachStep(line, [&](std::size_t at, std::size_t end, double v) {
        if (std::fabs(v) <= noise) {
            kept.append(line, from, at - from);
            from = end;
        }
    });
    return kept.append(line, from, std::string::npos);
}

bool SameUpToRounding(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    const double noise = 1e-12 * std::max(StepSum(a), StepSum(b));
    std::istringstream first(a), second(b);
    std::string x, y;
    while (std::getline(first, x)) {
        if (!std::getline(second, y))
            return false;
        if (x == y)
            continue;
        const Line p(WithoutNoiseSteps(x, noise)), q(WithoutNoiseSteps(y, noise));
        if (p.rest != q.rest)
            return false;
        const double scale = std::max(Scale(p), Scale(q));
        for (std::size_t k = 0; k < p.numbers.size(); ++k) {
            const double u = p.numbers[k], v = q.numbers[k];
            if (u != v && !(std::fabs(u - v) <= 2e-5 * std::max({std::fabs(u), std::fabs(v), scale})))
                return false;
        }
    }
    return !std::getline(second, y);
}

// The text of a written file as compared.
std::string Compared(std::string text, const TOpticalSystem& system)
{
    const std::size_t at = text.find("\nNaper=");
    if (system.Info.AutoSetPupilParameters && at != std::string::npos)
        text.erase(at + 1, text.find('\n', at + 1) - at);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    (void)ready;
    static const std::string firstPath = fuzzfile::Path("first.os"), secondPath = fuzzfile::Path("second.os");

    const char* path = fuzzfile::WriteInput(data, size);
    TOpticalSystem system;
    if (!path || system.ReadFile(path, 0) != 1 ||
        (system.SurfaceCount() > 0 && system.Info.N1 != system.Surfaces.data[0]->General.IndexInFront))
        return 0;
    const std::string first = Written(system, firstPath);
    // The file's six digits may leave a system that no longer prepares (a
    // chief ray found no more): what counts is that the file is read.
    TOpticalSystem back;
    int read = 0;
    back.ReadFile(firstPath.c_str(), 0, &read);
    if (read != 1)
        fuzzfile::Fail("a written system is not read back", first);
    const std::string second = Written(back, secondPath);
    if (!SameUpToRounding(Compared(first, back), Compared(second, back)))
        fuzzfile::Fail("the system written again differs", first, second);
    return 0;
}
