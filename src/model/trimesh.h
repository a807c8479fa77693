#pragma once
// oTriMesh: the triangle mesh over the light aperture of one surface. The
// surface only holds it (through oRefPtr); the pupil geometry builds and
// reads it.

class oTriMesh {
public:
    virtual ~oTriMesh() {}
};
