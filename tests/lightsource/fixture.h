#pragma once
// Small builders of the light-source suites: vectors, zones and sources of
// zones.
#include <initializer_list>

#include "lightsource/light_source.h"

inline Vector V(double x, double y, double z)
{
    Vector v(3);
    v.Set(x, y, z);
    return v;
}

inline TLightSourceZone Zone(double z, double az, double ay, double bright)
{
    TLightSourceZone zone;
    zone.Z = z, zone.Az = az, zone.Ay = ay, zone.Bright = bright;
    return zone;
}

inline TLightSource Zones(std::initializer_list<TLightSourceZone> zones)
{
    TLightSource source;
    for (const TLightSourceZone& z : zones)
        source.Zones.Add(z);
    return source;
}
