// The binary .srl file of a light source: a header of eight int32 counts,
// the comment, the body of the source's type, then the limits, screens and
// spectral table. Little-endian, no padding.
#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "lightsource/file_bytes.h"
#include "lightsource/light_source.h"
#include "platform/system/safefile.h"

namespace {

// Record sizes on disk, used to test a count against the bytes left. A zone is four doubles, 4 * 8
// = 32 bytes.
constexpr std::int64_t ZoneBytes = 32;
// Three vertices of three doubles and an int32 object index: 9 * 8 + 4 = 76.
constexpr std::int64_t TriangleBytes = 76;
constexpr std::int64_t ObjectBytesAtLeast = 4 + 1 + 4;  // length, one zero, temperature
constexpr std::int64_t PairBytes = 16;  // limits, screens, table rows

// Reads little-endian values from a block; every read checks the bytes left.
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes) : bytes_(bytes) {}

    // Fits divides this by the record size instead of multiplying the count: with 100 bytes left,
    // 100 / 32 = 3 zones fit and a count of 4 is refused.
    std::int64_t Left() const { return static_cast<std::int64_t>(bytes_.size() - at_); }
    // True when count records of the given size fit in the rest.
    bool Fits(std::int64_t count, std::int64_t size) const { return count >= 0 && count <= Left() / size; }

    bool Int(int& value) { return Raw(&value, 4); }
    bool Float(float& value) { return Raw(&value, 4); }
    bool Double(double& value) { return Raw(&value, 8); }
    // On a short block both the text and the read position stay as they were.
    bool Text(std::size_t n, std::string& text)
    {
        if (static_cast<std::int64_t>(n) > Left())
            return false;
        text.assign(bytes_, at_, n);
        at_ += n;
        return true;
    }
    bool Vertex(Vector& v) { return Double(v.data[0]) && Double(v.data[1]) && Double(v.data[2]); }

private:
    // Held by reference, so the string must outlive the reader.
    const std::string& bytes_;
    // Moves forward only after a check against Left(), so it stays within the block and Left()
    // cannot turn negative.
    std::size_t at_ = 0;

    // The host is little-endian, as the format.
    bool Raw(void* value, std::size_t n)
    {
        if (static_cast<std::int64_t>(n) > Left())
            return false;
        std::memcpy(value, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
};

class ByteWriter {
public:
    std::string bytes;

    void Int(int value) { Raw(&value, 4); }
    void Float(float value) { Raw(&value, 4); }
    void Double(double value) { Raw(&value, 8); }
    void Text(const std::string& text) { bytes += text; }
    void Vertex(const Vector& v)
    {
        for (int i = 0; i < 3; ++i)
            Double(v.data[i]);
    }

private:
    void Raw(const void* value, std::size_t n) { bytes.append(static_cast<const char*>(value), n); }
};

struct Header {
    int type, nTriangles, nObjects, nZones, nLimits, nScreens, nWaves, commentLength;
};

// The array lists the fields in file order, the same order in which Encode writes its counts. A
// negative count or a type other than 0 and 1 refuses the file.
bool ReadHeader(ByteReader& in, Header& h)
{
    int* fields[] = {&h.type, &h.nTriangles, &h.nObjects, &h.nZones, &h.nLimits, &h.nScreens, &h.nWaves, &h.commentLength};
    for (int* f : fields)
        if (!in.Int(*f) || *f < 0)
            return false;
    return h.type == 0 || h.type == 1;
}

// The count is held against the bytes left before Resize, so a damaged count fails here instead of
// asking for a huge list. The other list readers do the same.
bool ReadZones(ByteReader& in, int n, TLightSource& s)
{
    if (!in.Fits(n, ZoneBytes))
        return false;
    s.Zones.Resize(n, 1);
    for (int i = 0; i < n; ++i) {
        TLightSourceZone& z = s.Zones.data[i];
        z = TLightSourceZone();
        if (!in.Double(z.Z) || !in.Double(z.Az) || !in.Double(z.Ay) || !in.Double(z.Bright))
            return false;
    }
    return true;
}

bool ReadObjects(ByteReader& in, int n, TLightSource& s)
{
    if (!in.Fits(n, ObjectBytesAtLeast))
        return false;
    s.ObjectNames.Resize(n, 1);
    s.Temperatures.Resize(n, 1);
    for (int i = 0; i < n; ++i) {
        int length = 0;
        std::string name;
        // The stored length includes the closing zero, so it is at least 1: a name of four letters
        // has length 5.
        if (!in.Int(length) || length < 1 || !in.Text(static_cast<std::size_t>(length), name) ||
            !in.Float(s.Temperatures.data[i]))
            return false;
        s.ObjectNames.data[i] = STRING(name.c_str());  // up to its first zero
    }
    return true;
}

// Each triangle must point at one of the nObjects objects of the same file; with no objects, the
// first triangle already fails.
bool ReadTriangles(ByteReader& in, int n, int nObjects, TLightSource& s)
{
    if (!in.Fits(n, TriangleBytes))
        return false;
    s.Triangles.Resize(n, 1);
    for (int i = 0; i < n; ++i) {
        TTriangle& t = s.Triangles.data[i];
        t = TTriangle();
        if (!in.Vertex(t.VertexA) || !in.Vertex(t.VertexB) || !in.Vertex(t.VertexC) || !in.Int(t.ObjectIndex) ||
            t.ObjectIndex < 0 || t.ObjectIndex >= nObjects)
            return false;
    }
    return true;
}

// n records of two doubles into a new list; fields names the two of an element.
template <class T, class Fields>
bool ReadPairs(ByteReader& in, int n, Mem<T>& list, Fields fields)
{
    if (!in.Fits(n, PairBytes))
        return false;
    list.Resize(n, 1);
    for (int i = 0; i < n; ++i) {
        list.data[i] = T();
        // The two pointers lead into the list element itself, so the reads below store straight
        // into the list.
        auto [first, second] = fields(list.data[i]);
        if (!in.Double(*first) || !in.Double(*second))
            return false;
    }
    return true;
}

// The && chain runs left to right and stops at the first failure, which keeps the reads in file
// order: limits, screens, spectral lines.
bool ReadTables(ByteReader& in, const Header& h, TLightSource& s)
{
    return (h.nLimits == 0 || ReadPairs(in, h.nLimits, s.LocationLimits, [](TLimitLoc& l) { return std::pair{&l.Min, &l.Max}; })) &&
           (h.nScreens == 0 || ReadPairs(in, h.nScreens, s.Screens, [](TLimitDir& d) { return std::pair{&d.Z, &d.H}; })) &&
           (h.nWaves == 0 || ReadPairs(in, h.nWaves, s.WaveLengths, [](TSpectralInfo& w) { return std::pair{&w.Lambda, &w.Weight}; }));
}

// Lists of a count of zero stay as they were in s.
bool ReadSource(const std::string& bytes, TLightSource& s)
{
    ByteReader in(bytes);
    Header h;
    std::string comment;
    if (!ReadHeader(in, h) || !in.Text(static_cast<std::size_t>(h.commentLength), comment))
        return false;
    s.Type = h.type;
    s.Comment = comment;
    // The type decides which body follows the comment. Counts of the other type may be non-zero in
    // the header, but no bytes belong to them, so they are passed over. Objects come before
    // triangles, as Encode writes them.
    const bool body = h.type == 0 ? h.nZones == 0 || ReadZones(in, h.nZones, s)
                                  : (h.nObjects == 0 || ReadObjects(in, h.nObjects, s)) &&
                                        (h.nTriangles == 0 || ReadTriangles(in, h.nTriangles, h.nObjects, s));
    return body && ReadTables(in, h, s);
}

// Mirrors ReadSource step by step; a change of order or width here needs the same change there.
std::string Encode(const TLightSource& s)
{
    ByteWriter out;
    // All lists are counted whatever the type, although just the body of s.Type follows.
    // ReadSource relies on the type, not on these counts, to know which body is there.
    for (int count : {s.Type, ListCount(s.Triangles), ListCount(s.ObjectNames), ListCount(s.Zones), ListCount(s.LocationLimits),
                      ListCount(s.Screens), ListCount(s.WaveLengths), static_cast<int>(s.Comment.size())})
        out.Int(count);
    out.Text(s.Comment);
    if (s.Type == 0) {
        for (int i = 0; i < ListCount(s.Zones); ++i) {
            const TLightSourceZone& z = s.Zones.data[i];
            for (double v : {z.Z, z.Az, z.Ay, z.Bright})
                out.Double(v);
        }
    } else {
        for (int i = 0; i < ListCount(s.ObjectNames); ++i) {
            const STRING& name = s.ObjectNames.data[i];
            // One more than the name for the zero written after it, so an empty name has length 1,
            // the least ReadObjects accepts.
            out.Int(static_cast<int>(name.size()) + 1);
            out.Text(name);
            out.Text(std::string(1, '\0'));
            // An object without a temperature entry is written with 0, which keeps the records
            // complete when the two lists differ in length.
            out.Float(i < ListCount(s.Temperatures) ? s.Temperatures.data[i] : 0.0f);
        }
        for (int i = 0; i < ListCount(s.Triangles); ++i) {
            const TTriangle& t = s.Triangles.data[i];
            out.Vertex(t.VertexA);
            out.Vertex(t.VertexB);
            out.Vertex(t.VertexC);
            out.Int(t.ObjectIndex);
        }
    }
    for (int i = 0; i < ListCount(s.LocationLimits); ++i)
        out.Double(s.LocationLimits.data[i].Min), out.Double(s.LocationLimits.data[i].Max);
    for (int i = 0; i < ListCount(s.Screens); ++i)
        out.Double(s.Screens.data[i].Z), out.Double(s.Screens.data[i].H);
    for (int i = 0; i < ListCount(s.WaveLengths); ++i)
        out.Double(s.WaveLengths.data[i].Lambda), out.Double(s.WaveLengths.data[i].Weight);
    return out.bytes;
}

}  // namespace

// Parses into a copy and swaps the members in after the whole file was accepted; a file that is
// cut short returns false before any member is replaced. Because the copy starts from this source,
// a list the file does not carry comes back with its former contents.
bool TLightSource::Read(STRING fileName)
{
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes))
        return false;
    TLightSource fresh = *this;
    if (!ReadSource(bytes, fresh))
        return false;
    Type = fresh.Type;
    Comment.swap(fresh.Comment);
    ObjectNames.Swap(fresh.ObjectNames);
    Temperatures.Swap(fresh.Temperatures);
    Triangles.Swap(fresh.Triangles);
    Zones.Swap(fresh.Zones);
    LocationLimits.Swap(fresh.LocationLimits);
    Screens.Swap(fresh.Screens);
    WaveLengths.Swap(fresh.WaveLengths);
    Initialized = 0;  // the triangles may have changed
    return true;
}

bool TLightSource::Write(STRING fileName) const
{
    // The complete file is encoded in memory before the target is touched.
    return plat::ReplaceFile(fileName, Encode(*this));
}
