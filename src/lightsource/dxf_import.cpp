// A solid from the 3D faces of an AutoCAD DXF drawing: the LAYER entries
// give the objects, each 3DFACE a triangle of its first three corners.
// Keywords and group codes are recognised at the beginning of a line.
#include <string>
#include <string_view>
#include <vector>

#include "core/numfmt.h"
#include "lightsource/file_bytes.h"
#include "lightsource/light_source.h"
#include "platform/user/msgbox.h"

namespace {

// Lines are read in pieces of at most this many characters.
constexpr std::size_t PieceLength = 29;
// Layer names are compared on their first characters only.
constexpr std::size_t NameCompareLength = 20;
constexpr int FaceLines = 24;  // group code and value of 12 coordinates
constexpr float DefaultKelvin = 273;

// The text's lines, without their line ends (LF or CR LF), cut into pieces:
// a longer line gives pieces of PieceLength characters, then its rest.
class DxfLines {
public:
    explicit DxfLines(std::string_view text) : rest_(text) {}

    std::string_view line;  // the current piece
    bool cut = false;       // the piece is not the end of its line

    // False at the end of the text.
    bool Next()
    {
        if (!inLine_) {
            if (rest_.empty())
                return false;
            const std::size_t end = rest_.find('\n');
            terminated_ = end != std::string_view::npos;
            left_ = rest_.substr(0, end);
            rest_.remove_prefix(terminated_ ? end + 1 : rest_.size());
            if (!left_.empty() && left_.back() == '\r')
                left_.remove_suffix(1);
            inLine_ = true;
        }
        cut = left_.size() >= PieceLength;
        line = left_.substr(0, PieceLength);
        left_.remove_prefix(line.size());
        inLine_ = cut && (terminated_ || !left_.empty());
        return true;
    }
    bool Begins(std::string_view word) const { return line.substr(0, word.size()) == word; }

private:
    std::string_view rest_;
    std::string_view left_;  // of the current line, after the piece
    bool inLine_ = false;
    bool terminated_ = false;
};

// A name ends at its first zero byte, as in the .srl file that stores it.
std::string_view UpToZero(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

class DxfImport {
public:
    std::vector<std::string> layers;
    std::vector<int> faceLayers;
    std::vector<float> coordinates;  // 12 per face: the four corners

    // False when the text ends inside a layer or face entry.
    bool Run(std::string_view text)
    {
        DxfLines in(text);
        while (in.Next()) {
            if (in.Begins("LAYER")) {
                if (!ScanLayer(in))
                    return false;
            } else if (in.Begins("3DFACE") && !ScanFace(in)) {
                return false;
            }
        }
        return true;
    }

private:
    std::string pendingName_;  // of the layer whose colour is still to come
    int current_ = 0;          // layer of the faces until a face names its own

    // Up to the line that begins with "CONTINUOUS"; a layer counts once its
    // colour follows its name.
    bool ScanLayer(DxfLines& in)
    {
        while (!in.Begins("CONTINUOUS")) {
            if (!in.Next())
                return false;
            if (in.Begins("  2")) {
                if (!in.Next())
                    return false;
                // A cut piece lost the name's rest: it keeps one character less.
                pendingName_ = std::string(UpToZero(in.line.substr(0, in.cut ? in.line.size() - 1 : in.line.size())));
            }
            if (in.Begins(" 62")) {
                if (!in.Next())
                    return false;
                // The colour itself is not used.
                layers.push_back(pendingName_);
                pendingName_.clear();
            }
        }
        return true;
    }

    // Up to the line that begins with "AcDbFace", then the 24 lines of the
    // corners, of which every second holds a value.
    bool ScanFace(DxfLines& in)
    {
        while (!in.Begins("AcDbFace")) {
            if (!in.Next())
                return false;
            if (in.Begins("  8")) {
                if (!in.Next())
                    return false;
                FindLayer(UpToZero(in.line));
            }
        }
        for (int k = 0; k < FaceLines; ++k) {
            if (!in.Next())
                return false;
            if (k % 2 == 1)
                coordinates.push_back(static_cast<float>(TextToDouble(std::string(in.line).c_str())));
        }
        faceLayers.push_back(current_);
        return true;
    }

    void FindLayer(std::string_view name)
    {
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (std::string_view(layers[i]).substr(0, NameCompareLength) == name.substr(0, NameCompareLength)) {
                current_ = static_cast<int>(i);
                return;
            }
    }
};

void SetVertex(Vector& v, const float* c)
{
    v.Set(static_cast<double>(c[0]), static_cast<double>(c[1]), static_cast<double>(c[2]));
}

}  // namespace

bool TLightSource::ImportDxf(STRING fileName)
{
    std::string text;
    if (!ReadWholeFile(fileName, text)) {
        MessageBox(nullptr, "Error open File ", " ", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    DxfImport dxf;
    if (!dxf.Run(text)) {
        MessageBox(nullptr, "Number of triangles and coordinates are not matched", " ", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Faces without any layer entry lie on one object "0".
    if (dxf.layers.empty() && !dxf.faceLayers.empty())
        dxf.layers.push_back("0");

    const int nFaces = static_cast<int>(dxf.faceLayers.size());
    const int nLayers = static_cast<int>(dxf.layers.size());
    Mem<TTriangle> triangles;
    Mem<STRING> names;
    Mem<float> temperatures;
    triangles.Resize(nFaces, 1);
    names.Resize(nLayers, 1);
    temperatures.Resize(nLayers, 1);
    for (int j = 0; j < nFaces; ++j) {
        const float* corners = dxf.coordinates.data() + 12 * static_cast<std::size_t>(j);
        TTriangle& t = triangles.data[j];
        SetVertex(t.VertexA, corners);
        SetVertex(t.VertexB, corners + 3);
        SetVertex(t.VertexC, corners + 6);
        t.ObjectIndex = dxf.faceLayers[j];
    }
    for (int i = 0; i < nLayers; ++i) {
        names.data[i] = dxf.layers[i];
        temperatures.data[i] = DefaultKelvin;
    }
    Triangles.Swap(triangles);
    ObjectNames.Swap(names);
    Temperatures.Swap(temperatures);
    Initialized = 0;  // the triangles changed
    return true;
}
