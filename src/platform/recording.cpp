// Recording DC: printer capabilities, primitives kept in device units.
#include "platform/gdi_internal.h"

namespace plat::gdi {
struct Recording {};
bool Recorded(DcObj&) { return false; }
DcObj::DcObj() : Object(Kind::Dc) {}
DcObj::~DcObj() = default;
}  // namespace plat::gdi
